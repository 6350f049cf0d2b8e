// Vertex and index buffers. Each keeps its bytes in memory too, so locks (read or write, whole or
// part) never wait on OpenGL; the changed range reaches OpenGL when a draw next uses the buffer.
#pragma once

#include <epoxy/gl.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

class Context;

class Buffer : public Unknown {
public:
    // Offset and size 0 lock the whole buffer.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

    // For the device, main thread only.
    GLuint GlName();  // after sending the bytes changed since the last use
    UINT Size() const { return static_cast<UINT>(bytes_.size()); }
    const BYTE* Bytes() const { return bytes_.data(); }
    uint64_t Writes() const { return writes_; }  // grows with every lock for writing
    DWORD Usage() const { return usage_; }
    D3DPOOL Pool() const { return pool_; }
    bool Valid() const { return name_ != 0; }

protected:
    Buffer(Context* context, UINT size, DWORD usage, D3DPOOL pool);
    ~Buffer() override;

private:
    Context* context_;
    GLuint name_ = 0;
    std::vector<BYTE> bytes_;
    DWORD usage_;
    D3DPOOL pool_;
    bool locked_ = false;
    uint64_t writes_ = 0;
    UINT dirtyBegin_ = 0;  // changed byte range not yet in OpenGL
    UINT dirtyEnd_ = 0;
};

class VertexBuffer : public Buffer {
public:
    static VertexBuffer* Create(Context* context, UINT length, DWORD usage, DWORD fvf,
                                D3DPOOL pool);
    HRESULT GetDesc(VertexBufferDesc* desc);
    DWORD Fvf() const { return fvf_; }

private:
    VertexBuffer(Context* context, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : Buffer(context, length, usage, pool), fvf_(fvf) {}
    DWORD fvf_;
};

class IndexBuffer : public Buffer {
public:
    // Format D3DFMT_INDEX16 or D3DFMT_INDEX32.
    static IndexBuffer* Create(Context* context, UINT length, DWORD usage, gfx::Format format,
                               D3DPOOL pool);
    HRESULT GetDesc(IndexBufferDesc* desc);
    gfx::Format IndexFormat() const { return format_; }
    // Smallest and largest index of count indices from first (which must lie inside the buffer).
    // Kept per range until the next write, since meshes and terrain draw the same ranges every
    // frame.
    void Bounds(UINT first, UINT count, UINT* low, UINT* high);

private:
    IndexBuffer(Context* context, UINT length, DWORD usage, gfx::Format format, D3DPOOL pool)
        : Buffer(context, length, usage, pool), format_(format) {}
    gfx::Format format_;
    std::unordered_map<uint64_t, std::pair<UINT, UINT>> bounds_;
    uint64_t boundsWrites_ = 0;
};

}  // namespace gfx
