// What the collision manager moves: the player, seen from below. It keeps a ring of its last
// positions, one written each update, which the manager walks back when the mover is caught at rest
// inside an object.
#pragma once

#include "platform/gfx/math.h"

constexpr int kPositionHistorySize = 151;

class CollisionMover {
public:
    virtual ~CollisionMover() = default;

    // The slot written this update (the position before the move), and each slot's position.
    virtual int GetHistoryIndex() const = 0;
    virtual const gfx::Vector3& GetHistory(int slot) const = 0;
    // How many slots have been written since the mover was made, at most kPositionHistorySize: the
    // others hold no position of the mover.
    virtual int GetHistoryWritten() const = 0;
    // The share of its velocity the mover gives a physical object it walks into.
    virtual float GetPushFactor() const = 0;
    // Velocity 0.
    virtual void StopAtContact() = 0;
    virtual void MoveBackTo(const gfx::Vector3& position) = 0;
};
