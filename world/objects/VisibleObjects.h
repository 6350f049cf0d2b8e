// A list of world objects to draw this frame (the visible list, or the near list the shadow passes
// draw): at most capacity - 1 entries, ended by an entry of model -1. Objects past the room are
// left out; the first time that happens the caller is told, so it can say so once.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gfx/math.h"

struct VisibleObject {
    int model;   // -1 in the entry after the last
    int group;   // index of the object's world group
    int object;  // index within its group
    gfx::Matrix world;
};

class VisibleObjectList {
public:
    // Room for capacity entries, the end mark included; false when there is no room at all.
    bool Create(int capacity);
    void Clear();
    void Add(int model, int group, int object, const gfx::Matrix& world);
    // Tells, once until ResetOverflow, that an object was left out since the last Clear.
    bool FirstOverflow();
    void ResetOverflow() { overflowTold = false; }

    int Count() const { return count; }
    const VisibleObject& operator[](int index) const { return entries[static_cast<size_t>(index)]; }
    const VisibleObject* Entries() const { return entries.data(); }

private:
    std::vector<VisibleObject> entries;
    int count = 0;
    bool overflowed = false;
    bool overflowTold = false;
};
