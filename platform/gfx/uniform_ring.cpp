#include "platform/gfx/uniform_ring.h"

#include <algorithm>
#include <cstring>

namespace gfx::fx {

namespace {

// Large enough that a frame of small array updates orphans the storage only now and then.
constexpr GLsizeiptr kRingBytes = 256 * 1024;

}  // namespace

GLintptr UniformRing::Write(const void* data, GLsizeiptr bytes) {
    if (!buffer_) {
        GLint alignment = 0;
        glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
        if (alignment > 0) alignment_ = alignment;
        glGenBuffers(1, &buffer_);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
    const GLsizeiptr slice = (bytes + alignment_ - 1) / alignment_ * alignment_;
    if (next_ + slice > size_) Orphan(slice);
    const GLintptr offset = next_;
    next_ += slice;
    // The slice is one no queued draw reads, so the write need not wait for them.
    constexpr GLbitfield kAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    void* target = glMapBufferRange(GL_UNIFORM_BUFFER, offset, bytes, kAccess);
    if (target) {
        std::memcpy(target, data, static_cast<size_t>(bytes));
        if (glUnmapBuffer(GL_UNIFORM_BUFFER)) return offset;
    }
    // A map refused, or its storage lost while mapped: the plain copy, which may wait.
    glBufferSubData(GL_UNIFORM_BUFFER, offset, bytes, data);
    return offset;
}

void UniformRing::Orphan(GLsizeiptr atLeast) {
    size_ = std::max(size_, std::max(kRingBytes, atLeast));
    glBufferData(GL_UNIFORM_BUFFER, size_, nullptr, GL_STREAM_DRAW);
    next_ = 0;
    ++generation_;
}

void UniformRing::Release() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
    size_ = next_ = 0;  // the generation stays, so no slice of the old buffer is taken for a new one
}

}  // namespace gfx::fx
