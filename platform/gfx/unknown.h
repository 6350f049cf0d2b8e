// Intrusive reference count shared by every object the engine holds through a pointer: the
// Direct3D object, the device and its resources. A new object starts at one reference; Release
// deletes it at zero and returns the count left.
#pragma once

#include <atomic>

#include "platform/os/types.h"

namespace gfx {

class Unknown {
public:
    Unknown() = default;
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;

    ULONG AddRef() { return ++references_; }
    ULONG Release() {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~Unknown() = default;

private:
    std::atomic<ULONG> references_{1};  // the video thread may hold a texture too
};

// Releases and clears a pointer to a reference-counted object when it is set.
template <typename T>
void SafeRelease(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace gfx
