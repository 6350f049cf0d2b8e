// What a shot starts in the world: particle systems, 3D sounds and physics explosions. The owner
// implements it over the particle systems, the sound manager and the physics; a shot only asks.
#pragma once

#include "platform/gfx/math.h"

class ShotEffects {
public:
    virtual ~ShotEffects() = default;
    // A new system of the effect named, or of the effect index; the system's index, -1 for none.
    virtual int SpawnParticle(const char* effect, const gfx::Vector3& at) = 0;
    virtual int StartParticle(int effect, const gfx::Vector3& at) = 0;
    virtual void MoveParticle(int system, const gfx::Vector3& at) = 0;
    // A 3D sound heard as far as the player's hearing distance and the shot's noise radius reach.
    virtual void PlaySound(int sound, const gfx::Vector3& at, float noiseRadius) = 0;
    virtual void AddExplosion(const gfx::Vector3& at, float second, float first) = 0;
};
