// One trigger: a sphere of the level that, while the player is strictly inside it, sets the
// indoors flag or calls a method of the level's trigger script.
#pragma once

#include "engine/core/Paths.h"
#include "platform/gfx/math.h"

enum class TriggerType { Inert, Indoor, Outdoor, Script };

struct Trigger {
    gfx::Vector3 position{0.0f, 0.0f, 0.0f};  // world units
    float radius = 0.0f;                      // as written, not scaled
    char method[kFileNameSize] = {};          // script triggers
    TriggerType type = TriggerType::Inert;    // an unknown keyword or a bad record never fires

    bool Contains(const gfx::Vector3& point) const;
};
