/*
 * Turns a flexible vertex format code or a list of declaration elements into the VertexLayout that
 * draws bind, and holds a declaration object that keeps its elements. Both paths map each input to
 * a fixed attribute location, append a VertexAttribute, and record through Note which optional
 * inputs are present. The FVF path adds up the input sizes into fvfStride, which FvfVertexSize
 * returns. The element path keeps each element's own stream and offset instead.
 * VertexDeclaration::Create checks the elements before copying them, so a stored declaration
 * always has a readable layout.
 */
#include "platform/gfx/vertex_declaration.h"

namespace gfx {

namespace {

// Only the stream and the type identify the closing element; its other fields are not compared.
bool IsEnd(const VertexElement& e) { return e.Stream == 0xFF && e.Type == D3DDECLTYPE_UNUSED; }

struct TypeForm {
    GLint size;
    GLenum type;
    GLboolean normalized;
    UINT bytes;
};

// Gives the GL attribute form of a declaration type and its size in bytes in a vertex. Types with
// no entry here return false, and LayoutFromElements then refuses the whole list.
bool FormOf(BYTE declType, TypeForm* form) {
    switch (declType) {
    case D3DDECLTYPE_FLOAT1: *form = {1, GL_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT2: *form = {2, GL_FLOAT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_FLOAT3: *form = {3, GL_FLOAT, GL_FALSE, 12}; return true;
    case D3DDECLTYPE_FLOAT4: *form = {4, GL_FLOAT, GL_FALSE, 16}; return true;
    // A packed colour uses size GL_BGRA, so GL reads its bytes as blue, green, red, alpha and
    // normalizes them to 0..1. This matches the byte order of a D3DCOLOR in memory.
    case D3DDECLTYPE_D3DCOLOR: *form = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_UBYTE4: *form = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_SHORT2: *form = {2, GL_SHORT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_SHORT4: *form = {4, GL_SHORT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_UBYTE4N: *form = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_SHORT2N: *form = {2, GL_SHORT, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_SHORT4N: *form = {4, GL_SHORT, GL_TRUE, 8}; return true;
    case D3DDECLTYPE_USHORT2N: *form = {2, GL_UNSIGNED_SHORT, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_USHORT4N: *form = {4, GL_UNSIGNED_SHORT, GL_TRUE, 8}; return true;
    case D3DDECLTYPE_FLOAT16_2: *form = {2, GL_HALF_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT16_4: *form = {4, GL_HALF_FLOAT, GL_FALSE, 8}; return true;
    default: return false;
    }
}

// Location of a usage, or -1 for inputs no program reads (point size, fog, ...).
int LocationOf(BYTE usage, BYTE index) {
    switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT: return index == 0 ? static_cast<int>(kPositionLocation) : -1;
    case D3DDECLUSAGE_NORMAL: return index == 0 ? static_cast<int>(kNormalLocation) : -1;
    case D3DDECLUSAGE_COLOR:
        return index == 0 ? static_cast<int>(kDiffuseLocation)
                          : index == 1 ? static_cast<int>(kSpecularLocation) : -1;
    // Sets 0 to 7 take locations 4 to 11, so index 3, for example, gives location 7.
    case D3DDECLUSAGE_TEXCOORD: return index < 8 ? static_cast<int>(kTexCoordLocation + index) : -1;
    case D3DDECLUSAGE_TANGENT: return index == 0 ? static_cast<int>(kTangentLocation) : -1;
    case D3DDECLUSAGE_BINORMAL: return index == 0 ? static_cast<int>(kBinormalLocation) : -1;
    case D3DDECLUSAGE_BLENDWEIGHT: return index == 0 ? static_cast<int>(kBlendWeightLocation) : -1;
    case D3DDECLUSAGE_BLENDINDICES:
        return index == 0 ? static_cast<int>(kBlendIndicesLocation) : -1;
    default: return -1;
    }
}

// texCoordSets becomes the highest set seen plus one, so a layout with only set 2 reports 3 sets.
void Note(VertexLayout* layout, GLuint location) {
    if (location == kNormalLocation) layout->hasNormal = true;
    if (location == kDiffuseLocation) layout->hasDiffuse = true;
    if (location == kSpecularLocation) layout->hasSpecular = true;
    if (location >= kTexCoordLocation && location < kTexCoordLocation + 8 &&
        location - kTexCoordLocation + 1 > layout->texCoordSets)
        layout->texCoordSets = location - kTexCoordLocation + 1;
}

}  // namespace

// Walks the FVF bits in the order the format packs inputs in memory: position, blend betas,
// normal, point size, colours, then texture sets. add advances offset by each input's bytes, so
// offset is each input's byte offset and ends as the stride. Every attribute uses stream 0.
bool LayoutFromFvf(DWORD fvf, VertexLayout* layout) {
    *layout = VertexLayout{};
    WORD offset = 0;
    auto add = [&](GLuint location, GLint size, GLenum type, GLboolean normalized, WORD bytes) {
        layout->attributes.push_back({location, 0, offset, size, type, normalized, bytes});
        Note(layout, location);
        offset = static_cast<WORD>(offset + bytes);
    };
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    int betas = 0;
    switch (position) {
    case D3DFVF_XYZ: add(kPositionLocation, 3, GL_FLOAT, GL_FALSE, 12); break;
    case D3DFVF_XYZRHW:
        add(kPositionLocation, 4, GL_FLOAT, GL_FALSE, 16);
        layout->pretransformed = true;
        break;
    case D3DFVF_XYZW: add(kPositionLocation, 4, GL_FLOAT, GL_FALSE, 16); break;
    case D3DFVF_XYZB1: case D3DFVF_XYZB2: case D3DFVF_XYZB3: case D3DFVF_XYZB4: case D3DFVF_XYZB5:
        add(kPositionLocation, 3, GL_FLOAT, GL_FALSE, 12);
        // The XYZB codes step by two above XYZRHW, so XYZB1 gives one beta and XYZB5 gives five.
        betas = static_cast<int>((position - D3DFVF_XYZRHW) / 2);
        break;
    default: return false;
    }
    if (betas > 0) {
        // When the last beta holds packed blend indices it is not a weight. For example, XYZB3
        // with LASTBETA_UBYTE4 gives two float weights (8 bytes), then 4 bytes of indices.
        const bool packedIndices = fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR);
        const int weights = packedIndices ? betas - 1 : betas;
        // A GL attribute has at most four components, so five float weights cannot be read.
        if (weights > 4) return false;
        if (weights > 0)
            add(kBlendWeightLocation, weights, GL_FLOAT, GL_FALSE, static_cast<WORD>(weights * 4));
        if (fvf & D3DFVF_LASTBETA_D3DCOLOR)
            add(kBlendIndicesLocation, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
        else if (fvf & D3DFVF_LASTBETA_UBYTE4)
            add(kBlendIndicesLocation, 4, GL_UNSIGNED_BYTE, GL_FALSE, 4);
    }
    if (fvf & D3DFVF_NORMAL) add(kNormalLocation, 3, GL_FLOAT, GL_FALSE, 12);
    // Point size has no attribute location, but its 4 bytes still count toward the later offsets
    // and the stride.
    if (fvf & D3DFVF_PSIZE) offset = static_cast<WORD>(offset + 4);
    if (fvf & D3DFVF_DIFFUSE) add(kDiffuseLocation, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    if (fvf & D3DFVF_SPECULAR) add(kSpecularLocation, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // More than eight sets would run past the texture coordinate locations.
    if (sets > 8) return false;
    for (DWORD set = 0; set < sets; ++set) {
        static constexpr GLint kSizes[4] = {2, 3, 4, 1};
        // Each set's size is two bits, starting at bit 16. The table maps 0..3 to 2, 3, 4 and 1
        // floats, so bits 01 for set 1 (bits 18 and 19) give 3 floats, 12 bytes.
        const GLint size = kSizes[(fvf >> (16 + set * 2)) & 3];
        add(kTexCoordLocation + set, size, GL_FLOAT, GL_FALSE, static_cast<WORD>(size * 4));
    }
    layout->fvfStride = offset;
    return true;
}

// A scratch layout is built only to read its stride.
UINT FvfVertexSize(DWORD fvf) {
    VertexLayout layout;
    return LayoutFromFvf(fvf, &layout) ? layout.fvfStride : 0;
}

// Each element up to the end marker must name a stream below kStreamCount and a type that FormOf
// knows, or the whole list fails. Elements whose usage has no location are checked and then
// skipped. fvfStride stays 0, because strides come from the stream bindings.
bool LayoutFromElements(const VertexElement* elements, VertexLayout* layout) {
    *layout = VertexLayout{};
    if (!elements) return false;
    for (UINT i = 0; !IsEnd(elements[i]); ++i) {
        if (i >= MAXD3DDECLLENGTH) return false;
        const VertexElement& e = elements[i];
        TypeForm form{};
        if (e.Stream >= kStreamCount || !FormOf(e.Type, &form)) return false;
        // POSITIONT shares the position location, so only this flag tells the two apart.
        if (e.Usage == D3DDECLUSAGE_POSITIONT) layout->pretransformed = true;
        const int location = LocationOf(e.Usage, e.UsageIndex);
        if (location < 0) continue;
        layout->attributes.push_back({static_cast<GLuint>(location), e.Stream, e.Offset, form.size,
                                      form.type, form.normalized, static_cast<WORD>(form.bytes)});
        Note(layout, static_cast<GLuint>(location));
    }
    return true;
}

// The new object starts with one reference, so Release on failure deletes it. The copy is closed
// with D3DDECL_END itself, whatever the caller's terminator held in its other fields.
VertexDeclaration* VertexDeclaration::Create(const VertexElement* elements) {
    auto* declaration = new VertexDeclaration;
    if (!LayoutFromElements(elements, &declaration->layout_)) {
        declaration->Release();
        return nullptr;
    }
    UINT i = 0;
    while (!IsEnd(elements[i])) declaration->elements_.push_back(elements[i++]);
    declaration->elements_.push_back(D3DDECL_END());
    return declaration;
}

HRESULT VertexDeclaration::GetDeclaration(VertexElement* elements, UINT* count) {
    // The count includes the closing element. A caller that passes a null array first learns the
    // exact size to allocate; a non-null array must hold that many entries.
    if (!count) return D3DERR_INVALIDCALL;
    *count = static_cast<UINT>(elements_.size());
    if (elements)
        for (size_t i = 0; i < elements_.size(); ++i) elements[i] = elements_[i];
    return D3D_OK;
}

}  // namespace gfx
