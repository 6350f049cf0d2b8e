// The uniform buffer that carries an effect's array parameters to its draws. Every write takes a
// fresh slice of it, so the draws already queued keep reading the values they were given while
// the next draw's are written: no write waits for the GPU, and no draw waits for a write. When
// the buffer is full its storage is orphaned (the driver keeps the old storage for the draws that
// still read it) and writing starts again at the front; the generation then changes, and slices
// of an earlier generation are gone.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace gfx::fx {

class UniformRing {
public:
    UniformRing() = default;
    UniformRing(const UniformRing&) = delete;
    UniformRing& operator=(const UniformRing&) = delete;

    // Copies bytes into a fresh slice and gives its offset in Buffer(). Leaves the buffer bound to
    // GL_UNIFORM_BUFFER.
    GLintptr Write(const void* data, GLsizeiptr bytes);
    GLuint Buffer() const { return buffer_; }
    // Changes whenever the slices written so far are gone; 0 before the first write.
    uint64_t Generation() const { return generation_; }
    // Deletes the buffer; the owner calls it with the context current.
    void Release();

private:
    void Orphan(GLsizeiptr atLeast);

    GLuint buffer_ = 0;
    GLsizeiptr size_ = 0;
    GLsizeiptr next_ = 0;  // where the next slice starts
    GLsizeiptr alignment_ = 256;
    uint64_t generation_ = 0;
};

}  // namespace gfx::fx
