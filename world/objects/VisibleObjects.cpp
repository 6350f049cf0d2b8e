/*
 * Fixed-size draw list: Create sizes it once, Clear empties it each frame, Add appends while room
 * remains, and the overflow flags let the caller report a full list a single time.
 */
#include "world/objects/VisibleObjects.h"

#include <new>

bool VisibleObjectList::Create(int capacity) {
    if (capacity < 1) return false;
    try {
        entries.assign(static_cast<size_t>(capacity), VisibleObject{-1, 0, 0, gfx::Matrix{}});
    } catch (const std::bad_alloc&) {
        entries.clear();
        return false;
    }
    Clear();
    return true;
}

void VisibleObjectList::Clear() {
    count = 0;
    overflowed = false;
    if (!entries.empty()) entries[0].model = -1;
}

void VisibleObjectList::Add(int model, int group, int object, const gfx::Matrix& world) {
    // One slot is kept for the end mark: with capacity 4, three objects fit and the fourth Add
    // overflows.
    if (static_cast<size_t>(count) + 1 >= entries.size()) {
        overflowed = true;
        return;
    }
    entries[static_cast<size_t>(count)] = VisibleObject{model, group, object, world};
    ++count;
    entries[static_cast<size_t>(count)].model = -1;
}

bool VisibleObjectList::FirstOverflow() {
    if (!overflowed || overflowTold) return false;
    overflowTold = true;
    return true;
}
