// Vertex inputs and draws. Every draw is checked against the sizes of its buffers (indices are
// read from the index buffer's bytes), so a bad count or index fails the call instead of reading
// past a buffer.
#include <algorithm>
#include <cstring>

#include "platform/gfx/buffers.h"
#include "platform/gfx/context.h"
#include "platform/gfx/device.h"
#include "platform/gfx/draw_program.h"
#include "platform/gfx/fixed_function.h"
#include "platform/gfx/texture.h"

namespace gfx {

namespace {

// The OpenGL mode of a draw and the number of vertices (or indices) it reads.
struct Primitive {
    GLenum mode;
    UINT vertices;
};

// Maps a Direct3D primitive type and count to an OpenGL mode and the number of vertices or indices
// the draw consumes. Zero, counts above 0xFFFFFF and unknown types fail, so even a triangle list's
// count * 3 fits a UINT and a GLsizei. For example, 4 triangles as a list need 12 vertices, and as
// a strip or fan they need 6.
bool PrimitiveOf(D3DPRIMITIVETYPE type, UINT count, Primitive* out) {
    if (count == 0 || count > 0xFFFFFF) return false;
    switch (type) {
    case D3DPT_POINTLIST: *out = {GL_POINTS, count}; return true;
    case D3DPT_LINELIST: *out = {GL_LINES, count * 2}; return true;
    case D3DPT_LINESTRIP: *out = {GL_LINE_STRIP, count + 1}; return true;
    case D3DPT_TRIANGLELIST: *out = {GL_TRIANGLES, count * 3}; return true;
    case D3DPT_TRIANGLESTRIP: *out = {GL_TRIANGLE_STRIP, count + 2}; return true;
    case D3DPT_TRIANGLEFAN: *out = {GL_TRIANGLE_FAN, count + 2}; return true;
    default: return false;
    }
}

// Smallest and largest index of a range of 16- or 32-bit indices.
void IndexBounds(const BYTE* bytes, bool wide, UINT first, UINT count, UINT* low, UINT* high) {
    // lo starts at the largest UINT and hi at 0, so the first index read replaces both. A count of
    // 0 would return low above high, but the callers pass PrimitiveOf's vertex count, which is
    // never zero.
    UINT lo = ~0u, hi = 0;
    if (wide) {
        for (UINT i = 0; i < count; ++i) {
            uint32_t index;
            // memcpy reads the index whatever the alignment of the bytes. For example, first 3
            // with 32-bit indices starts at byte 12.
            std::memcpy(&index, bytes + static_cast<size_t>(first + i) * 4, 4);
            lo = std::min(lo, index);
            hi = std::max(hi, index);
        }
    } else {
        for (UINT i = 0; i < count; ++i) {
            uint16_t index;
            std::memcpy(&index, bytes + static_cast<size_t>(first + i) * 2, 2);
            lo = std::min<UINT>(lo, index);
            hi = std::max<UINT>(hi, index);
        }
    }
    *low = lo;
    *high = hi;
}

}  // namespace

// The format code is turned into a layout before any state changes, so a rejected code leaves the
// device as it was.
HRESULT Device::SetFVF(DWORD fvf) {
    VertexLayout layout;
    if (!LayoutFromFvf(fvf, &layout)) return D3DERR_INVALIDCALL;
    // Setting the current code again does nothing while no declaration is bound. With a
    // declaration bound, it still goes on and drops that declaration.
    if (fvf == fvf_ && !declaration_) return D3D_OK;
    fvf_ = fvf;
    fvfLayout_ = std::move(layout);
    SafeRelease(declaration_);  // the format code replaces a declaration, as Direct3D does
    inputsDirty_ = true;
    return D3D_OK;
}

// While a declaration is bound, the format code is reported as 0, because CurrentLayout then
// ignores it.
HRESULT Device::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = declaration_ ? 0 : fvf_;
    return D3D_OK;
}

// fvf_ and fvfLayout_ are kept, so binding null falls back to the last format code's layout. The
// new declaration gets its reference before the old one is released.
HRESULT Device::SetVertexDeclaration(VertexDeclaration* declaration) {
    if (declaration == declaration_) return D3D_OK;
    if (declaration) declaration->AddRef();
    SafeRelease(declaration_);
    declaration_ = declaration;
    inputsDirty_ = true;
    return D3D_OK;
}

// The caller receives its own reference and must release it. With nothing bound, it receives null.
HRESULT Device::GetVertexDeclaration(VertexDeclaration** declaration) {
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = declaration_;
    if (declaration_) declaration_->AddRef();
    return D3D_OK;
}

// Only the stream index and stride are checked here. The offset and the buffer's size are checked
// at each draw by StreamsHold. The device holds one reference per bound buffer, and rebinding the
// same values does not mark the inputs dirty.
HRESULT Device::SetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride) {
    if (stream >= kStreamCount || stride > caps_.MaxStreamStride) return D3DERR_INVALIDCALL;
    Stream& s = streams_[stream];
    if (s.buffer == buffer && s.offset == offset && s.stride == stride) return D3D_OK;
    if (buffer) buffer->AddRef();
    SafeRelease(s.buffer);
    // The old buffer is already released, so overwriting the slot drops no reference twice.
    s = {buffer, offset, stride};
    inputsDirty_ = true;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, VertexBuffer** buffer, UINT* offset, UINT* stride) {
    if (stream >= kStreamCount || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
    const Stream& s = streams_[stream];
    *buffer = s.buffer;
    if (s.buffer) s.buffer->AddRef();
    *offset = s.offset;
    *stride = s.stride;
    return D3D_OK;
}

// The inputs are not marked dirty. The index buffer is bound at draw time in DrawIndexedPrimitive,
// through the boundIndices_ cache.
HRESULT Device::SetIndices(IndexBuffer* buffer) {
    if (buffer == indices_) return D3D_OK;
    if (buffer) buffer->AddRef();
    SafeRelease(indices_);
    indices_ = buffer;
    return D3D_OK;
}

// The caller receives its own reference, or null.
HRESULT Device::GetIndices(IndexBuffer** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = indices_;
    if (indices_) indices_->AddRef();
    return D3D_OK;
}

// A bound declaration wins over the format code. A format layout with no attributes counts as
// none, so every draw then fails with an invalid call.
const VertexLayout* Device::CurrentLayout() const {
    if (declaration_) return &declaration_->Layout();
    return fvfLayout_.attributes.empty() ? nullptr : &fvfLayout_;
}

// For each attribute, this checks that vertex `last` ends inside its stream's buffer. No stride is
// negative, so earlier vertices end sooner and only the last needs checking. For example, with
// stream offset 16, stride 32, last 9, attribute offset 12 and 12 bytes, the end is 16 + 288 + 12
// + 12 = 328, which must not exceed Size(). The sum is taken in int64_t so it cannot overflow, and
// an attribute on an empty stream fails.
bool Device::StreamsHold(const VertexLayout& layout, int64_t first, int64_t last) const {
    if (first < 0 || last < first) return false;
    for (const VertexAttribute& a : layout.attributes) {
        const Stream& s = streams_[a.stream];
        if (!s.buffer) return false;
        const int64_t end = static_cast<int64_t>(s.offset) + last * s.stride + a.offset + a.bytes;
        if (end > static_cast<int64_t>(s.buffer->Size())) return false;
    }
    return true;
}

// Points each attribute at its buffer. For a draw from memory, only stream-0 attributes are bound,
// to userVertices_, at offsets from its start. Attributes skipped here end up disabled. Each
// location must be below 32 to fit the bit mask.
void Device::BindVertexInputs(const VertexLayout& layout, bool fromUserBuffer, UINT userStride) {
    uint32_t wanted = 0;
    for (const VertexAttribute& a : layout.attributes) {
        GLsizei stride;
        uintptr_t offset = a.offset;
        if (fromUserBuffer) {
            if (a.stream != 0) continue;
            glBindBuffer(GL_ARRAY_BUFFER, userVertices_);
            stride = static_cast<GLsizei>(userStride);
        } else {
            const Stream& s = streams_[a.stream];
            if (!s.buffer) continue;
            glBindBuffer(GL_ARRAY_BUFFER, s.buffer->GlName());
            stride = static_cast<GLsizei>(s.stride);
            offset += s.offset;
        }
        glVertexAttribPointer(a.location, a.size, a.type, a.normalized, stride,
                              reinterpret_cast<const void*>(offset));
        wanted |= 1u << a.location;
    }
    // The XOR keeps only the locations whose enabled state must flip. ctz takes the lowest of
    // them, and `changed &= changed - 1` clears it. For example, wanted 0b0101 and enabled 0b0011
    // give changed 0b0110, so location 1 is disabled and location 2 is enabled.
    uint32_t changed = wanted ^ enabledAttributes_;
    while (changed) {
        const GLuint location = static_cast<GLuint>(__builtin_ctz(changed));
        changed &= changed - 1;
        if (wanted & (1u << location))
            glEnableVertexAttribArray(location);
        else
            glDisableVertexAttribArray(location);
    }
    enabledAttributes_ = wanted;
}

// Brings the GL state up to date before a draw, in this order: targets, viewport, render states,
// samplers, textures, buffer contents, vertex inputs, then the program. It fails only when there
// is no layout. The callers enter a ContextScope before calling it.
bool Device::PrepareDraw() {
    const VertexLayout* layout = CurrentLayout();
    if (!layout) return false;
    BindTargets();
    if (viewportDirty_) ApplyViewport();
    if (renderGroupsDirty_) ApplyRenderStates();
    if (samplersDirty_) ApplySamplers();
    uint32_t stageTextures = 0;
    for (unsigned unit = 0; unit < textures_.size(); ++unit) {
        BaseTexture* texture = textures_[unit];
        // SetTexture sets one bit per unit in texturesDirty_. A unit with no texture and no change
        // needs no work.
        const bool changed = texturesDirty_ & (1u << unit);
        if (!texture && !changed) continue;
        // A texture with locked changes uploads them on the work unit, then binds here.
        const GLuint name = texture ? texture->GlName() : 0;
        if (changed) {
            const GLenum target = texture ? texture->GlTarget() : 0;
            glActiveTexture(GL_TEXTURE0 + unit);
            // If the unit's target type changes, the old target is unbound so a stale texture does
            // not stay bound on it.
            if (boundTargets_[unit] && boundTargets_[unit] != target)
                glBindTexture(boundTargets_[unit], 0);
            if (texture) glBindTexture(target, name);
            boundTargets_[unit] = target;
        }
        // Only the first two units are flagged, and only for 2D textures. The mask goes to the
        // fixed-function program.
        if (unit < 2 && texture && texture->GlTarget() == GL_TEXTURE_2D) stageTextures |= 1u << unit;
    }
    texturesDirty_ = 0;
    // This runs on every draw, not only when the inputs are dirty, because buffer contents can
    // change without the bindings changing.
    for (const VertexAttribute& a : layout->attributes)
        if (streams_[a.stream].buffer) streams_[a.stream].buffer->GlName();  // send locked changes
    if (inputsDirty_) {
        BindVertexInputs(*layout, false, 0);
        inputsDirty_ = false;
    }
    // Under a draw program, the fixed-function program is only told that the program changed.
    // Otherwise it applies the render states, stage states and 2D-texture mask itself.
    if (drawProgram_) {
        drawProgram_->Apply(*layout, viewport_);
        fixedFunction_->ProgramChanged();
    } else {
        fixedFunction_->Apply(*layout, renderStates_.data(), stageStates_, stageTextures, viewport_);
    }
    return true;
}

// Everything is validated before the context is entered. For example, a list of 2 triangles from
// vertex 10 must find vertices 10 through 15 in every stream.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    Primitive p{};
    const VertexLayout* layout = CurrentLayout();
    if (!PrimitiveOf(type, primitiveCount, &p) || !layout ||
        !StreamsHold(*layout, startVertex, static_cast<int64_t>(startVertex) + p.vertices - 1))
        return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok() || !PrepareDraw()) return D3DERR_INVALIDCALL;
    glDrawArrays(p.mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(p.vertices));
    CountDraw(primitiveCount);
    return D3D_OK;
}

// minIndex and vertexCount are ignored. The real vertex range comes from reading the indices
// themselves.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT /*minIndex*/,
                                     UINT /*vertexCount*/, UINT startIndex,
                                     UINT primitiveCount) {
    Primitive p{};
    const VertexLayout* layout = CurrentLayout();
    if (!PrimitiveOf(type, primitiveCount, &p) || !layout || !indices_)
        return D3DERR_INVALIDCALL;
    const bool wide = indices_->IndexFormat() == D3DFMT_INDEX32;
    const UINT indexSize = wide ? 4 : 2;
    // The sum is taken in 64 bits so it cannot wrap. For example, a 1000-byte 16-bit buffer holds
    // 500 indices, so starting at index 495 with 6 indices needs 501 and fails.
    if (static_cast<uint64_t>(startIndex) + p.vertices > indices_->Size() / indexSize)
        return D3DERR_INVALIDCALL;
    UINT low = 0, high = 0;
    indices_->Bounds(startIndex, p.vertices, &low, &high);
    // baseVertex may be negative. If it pulls the lowest vertex below 0, StreamsHold rejects the
    // draw.
    if (!StreamsHold(*layout, static_cast<int64_t>(baseVertex) + low,
                     static_cast<int64_t>(baseVertex) + high))
        return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok() || !PrepareDraw()) return D3DERR_INVALIDCALL;
    const GLuint name = indices_->GlName();
    // The element-array binding is cached in boundIndices_, which DrawIndexedPrimitiveUP also
    // updates when it binds userIndices_.
    if (name != boundIndices_) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
        boundIndices_ = name;
    }
    // The index offset is given in bytes (startIndex * indexSize), and GL adds baseVertex to each
    // index.
    glDrawElementsBaseVertex(p.mode, static_cast<GLsizei>(p.vertices),
                             wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * indexSize),
                             baseVertex);
    CountDraw(primitiveCount);
    return D3D_OK;
}

// Copies the caller's vertices into userVertices_ on each call. Every stream-0 attribute must fit
// inside one stride, and attributes on other streams are left disabled for this draw.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                UINT stride) {
    Primitive p{};
    const VertexLayout* layout = CurrentLayout();
    if (!PrimitiveOf(type, primitiveCount, &p) || !layout || !vertices || stride == 0 ||
        stride > caps_.MaxStreamStride)
        return D3DERR_INVALIDCALL;
    for (const VertexAttribute& a : layout->attributes)
        if (a.stream == 0 && a.offset + a.bytes > stride) return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    // Unbinding marks the inputs dirty, so PrepareDraw rebinds the streams before this draw
    // overrides stream 0.
    SetStreamSource(0, nullptr, 0, 0);  // Direct3D leaves stream 0 unset after a draw from memory
    if (!PrepareDraw()) return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ARRAY_BUFFER, userVertices_);
    // Exactly p.vertices * stride bytes are copied, which matches the range glDrawArrays reads.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices) * stride, vertices,
                 GL_STREAM_DRAW);
    BindVertexInputs(*layout, true, stride);
    // The inputs are left dirty so the next buffer draw rebinds its attributes from streams_ and
    // not from userVertices_.
    inputsDirty_ = true;
    glDrawArrays(p.mode, 0, static_cast<GLsizei>(p.vertices));
    CountDraw(primitiveCount);
    return D3D_OK;
}

// Like DrawPrimitiveUP, with the indices also read from caller memory. The index bounds are
// checked against the range the caller gives.
HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
                                       UINT primitiveCount, const void* indices,
                                       gfx::Format indexFormat, const void* vertices,
                                       UINT stride) {
    Primitive p{};
    const VertexLayout* layout = CurrentLayout();
    if (!PrimitiveOf(type, primitiveCount, &p) || !layout || !indices || !vertices ||
        stride == 0 || stride > caps_.MaxStreamStride ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    for (const VertexAttribute& a : layout->attributes)
        if (a.stream == 0 && a.offset + a.bytes > stride) return D3DERR_INVALIDCALL;
    const bool wide = indexFormat == D3DFMT_INDEX32;
    UINT low = 0, high = 0;
    // Reads p.vertices indices from the caller. For example, minIndex 4 and vertexCount 10 allow
    // indices 4 to 13, and an index of 14 fails.
    IndexBounds(static_cast<const BYTE*>(indices), wide, 0, p.vertices, &low, &high);
    // The caller vouches for vertices minIndex .. minIndex + vertexCount - 1.
    if (low < minIndex || static_cast<uint64_t>(high) >= static_cast<uint64_t>(minIndex) + vertexCount)
        return D3DERR_INVALIDCALL;
    ContextScope scope(context_);
    if (!scope.Ok()) return D3DERR_INVALIDCALL;
    SetStreamSource(0, nullptr, 0, 0);
    // The bound index buffer is dropped as well, so the device ends with neither stream 0 nor
    // indices set.
    SetIndices(nullptr);
    if (!PrepareDraw()) return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ARRAY_BUFFER, userVertices_);
    // Vertices 0 to high are all copied, since GL addresses them from the start of the buffer. For
    // example, high 13 with stride 24 copies 336 bytes.
    glBufferData(GL_ARRAY_BUFFER, (static_cast<GLsizeiptr>(high) + 1) * stride, vertices,
                 GL_STREAM_DRAW);
    BindVertexInputs(*layout, true, stride);
    inputsDirty_ = true;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, userIndices_);
    // The cache now names userIndices_, so the next DrawIndexedPrimitive rebinds its own buffer.
    boundIndices_ = userIndices_;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices) * (wide ? 4 : 2),
                 indices, GL_STREAM_DRAW);
    glDrawElements(p.mode, static_cast<GLsizei>(p.vertices),
                   wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    CountDraw(primitiveCount);
    return D3D_OK;
}

}  // namespace gfx
