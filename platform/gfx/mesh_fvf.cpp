// Flexible vertex format codes and vertex declarations of meshes.
#include <algorithm>
#include <cstring>

#include "platform/gfx/mesh_layout.h"

namespace gfx {

// Bytes per element type: float types take four bytes per float and packed types four or eight. 0
// marks a type not listed here, which DeclarationVertexSize treats as unreadable.
WORD DeclarationTypeSize(BYTE type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4: return 8;
    default: return 0;
    }
}

namespace {

WORD TypeSize(BYTE type) { return DeclarationTypeSize(type); }

bool IsEnd(const VertexElement& e) { return e.Stream == 0xFF; }

}  // namespace

// Builds the stream-0 elements an FVF code implies, each at the running offset, in the fixed order
// position, blend weights, blend indices, normal, point size, diffuse, specular, texture sets,
// then the end marker. Unknown bits, both LASTBETA flags together, an unknown position kind or
// more than eight texture sets give D3DERR_INVALIDCALL.
HRESULT DeclaratorFromFVF(DWORD fvf, VertexElement declaration[MAX_FVF_DECL_SIZE]) {
    if (!declaration) return D3DERR_INVALIDCALL;
    UINT n = 0;
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index) {
        declaration[n++] = VertexElement{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
        offset = static_cast<WORD>(offset + TypeSize(type));
    };
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    const DWORD lastBeta = fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR);
    // Bits 16 and up hold the two-bit sizes of the texture sets, so all of them count as known.
    const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                        D3DFVF_TEXCOUNT_MASK | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR | 0xFFFF0000u;
    if ((fvf & ~known) != 0 || lastBeta == (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) return D3DERR_INVALIDCALL;
    switch (position) {
    case 0: break;
    case D3DFVF_XYZ: add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0); break;
    case D3DFVF_XYZRHW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0); break;
    case D3DFVF_XYZW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0); break;
    case D3DFVF_XYZB1: case D3DFVF_XYZB2: case D3DFVF_XYZB3: case D3DFVF_XYZB4: case D3DFVF_XYZB5: {
        // Betas are blend weights; with a LASTBETA flag the last one holds four packed bone indices.
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        // The XYZB kinds are spaced two apart above XYZRHW, giving 1..5 betas; for example, XYZB3
        // gives 3, and with a LASTBETA flag that becomes 2 weights (FLOAT2) plus one packed-index
        // element.
        const DWORD betas = (position - D3DFVF_XYZRHW) / 2;
        const DWORD weights = lastBeta ? betas - 1 : betas;
        // Five betas without a LASTBETA flag would need five floats, which no element type holds.
        if (weights > 4) return D3DERR_INVALIDCALL;
        // FLOAT1..FLOAT4 are consecutive type values, so 1..4 weights select one to four floats.
        if (weights > 0) add(static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
        if (lastBeta)
            add(lastBeta == D3DFVF_LASTBETA_UBYTE4 ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_D3DCOLOR,
                D3DDECLUSAGE_BLENDINDICES, 0);
        break;
    }
    default: return D3DERR_INVALIDCALL;
    }
    // This check runs after the switch, so a LASTBETA flag with any non-XYZB position fails.
    if (lastBeta && (position < D3DFVF_XYZB1 || position > D3DFVF_XYZB5)) return D3DERR_INVALIDCALL;
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can hold values above eight, which have no texture sets to map to.
    if (sets > 8) return D3DERR_INVALIDCALL;
    for (DWORD s = 0; s < sets; ++s) {
        // The size codes use two bits per set from bit 16: 0 is two floats, 1 three, 2 four and 3
        // one, the same codes FVFFromDeclarator writes.
        static const BYTE kTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1};
        add(kTypes[(fvf >> (s * 2 + 16)) & 3], D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(s));
    }
    declaration[n] = D3DDECL_END();
    return D3D_OK;
}

// Maps each element to FVF bits and counts betas, then rebuilds a declaration from that code and
// requires it to match byte for byte through the end marker. Order, offsets, stream, method and
// gaps must therefore all equal what DeclaratorFromFVF produces, and any element with no FVF
// meaning fails.
HRESULT FVFFromDeclarator(const VertexElement* declaration, DWORD* fvf) {
    if (!declaration || !fvf) return D3DERR_INVALIDCALL;
    *fvf = 0;
    // Build the FVF the elements would need, then check that it lays them out the same way.
    DWORD code = 0;
    DWORD sets = 0;
    DWORD betas = 0;
    for (const VertexElement* e = declaration; !IsEnd(*e); ++e) {
        if (e->Usage == D3DDECLUSAGE_POSITION && e->Type == D3DDECLTYPE_FLOAT3) code |= D3DFVF_XYZ;
        else if (e->Usage == D3DDECLUSAGE_BLENDWEIGHT && e->Type <= D3DDECLTYPE_FLOAT4) betas += e->Type + 1u;
        else if (e->Usage == D3DDECLUSAGE_BLENDINDICES && e->Type == D3DDECLTYPE_UBYTE4) {
            code |= D3DFVF_LASTBETA_UBYTE4;
            ++betas;
        } else if (e->Usage == D3DDECLUSAGE_BLENDINDICES && e->Type == D3DDECLTYPE_D3DCOLOR) {
            code |= D3DFVF_LASTBETA_D3DCOLOR;
            ++betas;
        }
        else if (e->Usage == D3DDECLUSAGE_POSITIONT) code |= D3DFVF_XYZRHW;
        else if (e->Usage == D3DDECLUSAGE_NORMAL) code |= D3DFVF_NORMAL;
        else if (e->Usage == D3DDECLUSAGE_PSIZE) code |= D3DFVF_PSIZE;
        else if (e->Usage == D3DDECLUSAGE_COLOR) code |= e->UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
        else if (e->Usage == D3DDECLUSAGE_TEXCOORD && e->UsageIndex < 8) {
            // FLOAT2 has size code 0 and adds no bits; any other unlisted type also gets 0 here
            // and is then rejected by the comparison against the FLOAT2 the rebuilt declaration
            // expects.
            const DWORD size = e->Type == D3DDECLTYPE_FLOAT1 ? 3 : e->Type == D3DDECLTYPE_FLOAT3 ? 1
                             : e->Type == D3DDECLTYPE_FLOAT4 ? 2 : 0;
            code |= size << (e->UsageIndex * 2 + 16);
            // The set count is one past the highest index, so a gap (sets 0 and 2) puts an extra
            // set 1 into the expected declaration and the comparison fails.
            sets = std::max<DWORD>(sets, e->UsageIndex + 1u);
        } else {
            return D3DERR_INVALIDCALL;
        }
    }
    code |= sets << D3DFVF_TEXCOUNT_SHIFT;
    if (betas > 0) {
        // Weights need an XYZ position; for example, FLOAT3 weights plus UBYTE4 indices count 4
        // betas and become XYZB4.
        if ((code & D3DFVF_POSITION_MASK) != D3DFVF_XYZ || betas > 5) return D3DERR_INVALIDCALL;
        code = (code & ~D3DFVF_POSITION_MASK) | (D3DFVF_XYZRHW + betas * 2);
    }
    VertexElement expected[MAX_FVF_DECL_SIZE];
    if (DeclaratorFromFVF(code, expected) != D3D_OK) return D3DERR_INVALIDCALL;
    for (UINT i = 0;; ++i) {
        if (std::memcmp(&expected[i], &declaration[i], sizeof(VertexElement)) != 0) return D3DERR_INVALIDCALL;
        // Comparison ends at expected's end marker; a shorter input declaration fails earlier,
        // when its end marker meets a real element.
        if (IsEnd(expected[i])) break;
    }
    *fvf = code;
    return D3D_OK;
}

// Size is the end of the last element, since DeclaratorFromFVF lays elements out back to back; an
// invalid code gives 0.
UINT GetFVFVertexSize(DWORD fvf) {
    VertexElement declaration[MAX_FVF_DECL_SIZE];
    if (DeclaratorFromFVF(fvf, declaration) != D3D_OK) return 0;
    UINT size = 0;
    for (const VertexElement* e = declaration; !IsEnd(*e); ++e) size = e->Offset + TypeSize(e->Type);
    return size;
}

// Vertex size of a declaration (stream 0), 0 for an unreadable one.
UINT DeclarationVertexSize(const VertexElement* declaration) {
    UINT size = 0;
    // At most MAX_FVF_DECL_SIZE elements are read, even without an end marker.
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE && !IsEnd(declaration[i]); ++i) {
        const WORD bytes = TypeSize(declaration[i].Type);
        if (bytes == 0 || declaration[i].Stream != 0) return 0;
        // The largest element end is kept, so elements out of offset order still count; for
        // example, FLOAT3 at 0 and FLOAT2 at 12 give 20.
        size = std::max<UINT>(size, declaration[i].Offset + bytes);
    }
    return size;
}

// Records the offsets of the elements the geometry algorithms use. Only the listed usage, index
// and type match, so a FLOAT4 position leaves position at -1, and a later matching element
// overwrites an earlier one.
meshgeo::Layout LayoutOf(const VertexElement* declaration, UINT stride, DWORD texStage, DWORD tangentIndex,
                         DWORD binormIndex) {
    meshgeo::Layout layout;
    layout.stride = stride;
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE && !IsEnd(declaration[i]); ++i) {
        const VertexElement& e = declaration[i];
        const int offset = e.Offset;
        if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3) layout.position = offset;
        if (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3) layout.normal = offset;
        if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex == texStage && e.Type == D3DDECLTYPE_FLOAT2)
            layout.texCoord = offset;
        if (e.Usage == D3DDECLUSAGE_TANGENT && e.UsageIndex == tangentIndex && e.Type == D3DDECLTYPE_FLOAT3)
            layout.tangent = offset;
        if (e.Usage == D3DDECLUSAGE_BINORMAL && e.UsageIndex == binormIndex && e.Type == D3DDECLTYPE_FLOAT3)
            layout.binormal = offset;
    }
    return layout;
}

}  // namespace gfx
