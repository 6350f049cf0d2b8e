/*
 * Buffers keep a full copy of their bytes in memory. Lock hands out pointers into that copy and
 * widens one dirty byte range. GlName, called by the device, uploads that range with a single
 * glBufferSubData and then clears it. Create rejects a zero or oversized length, and Keep releases
 * any buffer whose GL object could not be made. Each buffer holds a reference on its context and
 * makes it current through ContextScope to create and delete its GL object. Index buffers also
 * cache the smallest and largest index per drawn range until the write count changes.
 */
#include "platform/gfx/buffers.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/context.h"

namespace gfx {

namespace {

// 1 GiB is the largest length Create accepts for either kind of buffer.
constexpr UINT kLargestBuffer = 1u << 30;

template <typename T>
T* Keep(T* buffer) {
    // On failure the new object's only reference is released, so the caller gets null and nothing
    // leaks.
    if (buffer->Valid()) return buffer;
    buffer->Release();
    return nullptr;
}

}  // namespace

Buffer::Buffer(Context* context, UINT size, DWORD usage, D3DPOOL pool)
    : context_(context), bytes_(size, 0), usage_(usage), pool_(pool) {
    // The reference is taken before the scope check, so the destructor's Release balances it even
    // when no GL object was made.
    context_->AddRef();
    ContextScope scope(context_);
    if (!scope.Ok()) return;
    // Pending errors are drained first so that the check after glBufferData sees only errors from
    // this allocation.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The copy-write target leaves the vertex array's index binding alone.
    glGenBuffers(1, &name_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    // Storage is allocated empty; its contents arrive through GlName once a range has been
    // written.
    glBufferData(GL_COPY_WRITE_BUFFER, size, nullptr,
                 (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &name_);
        name_ = 0;
    }
}

Buffer::~Buffer() {
    {
        ContextScope scope(context_);
        if (scope.Ok() && name_) glDeleteBuffers(1, &name_);
    }
    context_->Release();
}

HRESULT Buffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data || locked_) return D3DERR_INVALIDCALL;
    const UINT total = Size();
    // Only offset 0 with size 0 means the whole buffer; a nonzero offset with size 0 gives an
    // empty lock that marks nothing dirty.
    if (offset == 0 && size == 0) size = total;
    // Written as a subtraction so that offset + size cannot wrap: with total 100, offset 90 and
    // size 20, 20 > 10 is refused.
    if (offset > total || size > total - offset) return D3DERR_INVALIDCALL;
    locked_ = true;
    // Read-only locks neither count as writes nor mark bytes dirty. Separate writes merge into one
    // range: writes to [0,16) and then [64,80) give [0,80), and the untouched gap is uploaded too.
    if (!(flags & D3DLOCK_READONLY) && size > 0) {
        ++writes_;
        if (dirtyBegin_ == dirtyEnd_) {
            dirtyBegin_ = offset;
            dirtyEnd_ = offset + size;
        } else {
            dirtyBegin_ = std::min(dirtyBegin_, offset);
            dirtyEnd_ = std::max(dirtyEnd_, offset + size);
        }
    }
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT Buffer::Unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

GLuint Buffer::GlName() {
    // While the buffer is locked nothing is sent; the range is kept until a call after Unlock.
    if (dirtyBegin_ != dirtyEnd_ && !locked_) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
        glBufferSubData(GL_COPY_WRITE_BUFFER, dirtyBegin_, dirtyEnd_ - dirtyBegin_,
                        bytes_.data() + dirtyBegin_);
        dirtyBegin_ = dirtyEnd_ = 0;
    }
    return name_;
}

VertexBuffer* VertexBuffer::Create(Context* context, UINT length, DWORD usage, DWORD fvf,
                                   D3DPOOL pool) {
    if (!context || length == 0 || length > kLargestBuffer) return nullptr;
    return Keep(new VertexBuffer(context, length, usage, fvf, pool));
}

HRESULT VertexBuffer::GetDesc(VertexBufferDesc* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_UNKNOWN;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = Usage();
    desc->Pool = Pool();
    desc->Size = Size();
    desc->FVF = fvf_;
    return D3D_OK;
}

IndexBuffer* IndexBuffer::Create(Context* context, UINT length, DWORD usage, gfx::Format format,
                                 D3DPOOL pool) {
    if (!context || length == 0 || length > kLargestBuffer ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return nullptr;
    return Keep(new IndexBuffer(context, length, usage, format, pool));
}

void IndexBuffer::Bounds(UINT first, UINT count, UINT* low, UINT* high) {
    // The cache is dropped after any write, and also once it holds more than 1024 ranges, which
    // bounds its size.
    if (boundsWrites_ != Writes() || bounds_.size() > 1024) {
        bounds_.clear();
        boundsWrites_ = Writes();
    }
    // first goes in the high 32 bits and count in the low 32 bits, so every (first, count) pair
    // gets its own key.
    const uint64_t key = static_cast<uint64_t>(first) << 32 | count;
    if (auto found = bounds_.find(key); found != bounds_.end()) {
        *low = found->second.first;
        *high = found->second.second;
        return;
    }
    // With count 0 the loop does nothing, so low comes back as ~0u and high as 0.
    UINT lo = ~0u, hi = 0;
    const BYTE* bytes = Bytes();
    for (UINT i = 0; i < count; ++i) {
        UINT index;
        if (format_ == D3DFMT_INDEX32) {
            uint32_t wide;
            // The offset is computed in size_t so that first + i times 4 cannot wrap in 32 bits.
            std::memcpy(&wide, bytes + (static_cast<size_t>(first) + i) * 4, 4);
            index = wide;
        } else {
            uint16_t narrow;
            std::memcpy(&narrow, bytes + (static_cast<size_t>(first) + i) * 2, 2);
            index = narrow;
        }
        lo = std::min(lo, index);
        hi = std::max(hi, index);
    }
    bounds_[key] = {lo, hi};
    *low = lo;
    *high = hi;
}

HRESULT IndexBuffer::GetDesc(IndexBufferDesc* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = format_;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = Usage();
    desc->Pool = Pool();
    desc->Size = Size();
    return D3D_OK;
}

}  // namespace gfx
