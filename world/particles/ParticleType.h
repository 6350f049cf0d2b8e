// A particle effect: one definition of the particle data file, and the same record for a live
// system started from it, which adds its place, its clocks and its batches. The engine moves no
// particle: a batch keeps each particle's start velocity and start delay, and the particle effect
// works out where the particle is from the batch's age.
#pragma once

#include <memory>

#include "platform/gfx/math.h"

constexpr int kParticleTexturesPerEffect = 31;  // animation frames 0..30
constexpr int kParticleBatchSlots = 100;        // quads of the shared buffer
constexpr int kMaxParticlesPerBatch = 99;
constexpr int kEmittersPerSystem = 50;

// The batches (emitters) of a live system, field by field: ageing them reads only the small
// arrays, which lie in the system's own record, while the particles lie apart. Batch e: its age in
// seconds since it was emitted, whether it is in use (1, else 0: as wide as the age, so a system's
// batches age in a few vector steps), its count of particles (0..99) and per particle the start
// velocity x, y, z and start delay w.
using BatchParticles = gfx::Vector4[kParticleBatchSlots];
struct ParticleBatches {
    float age[kEmittersPerSystem];
    int inUse[kEmittersPerSystem];
    int count[kEmittersPerSystem];
    std::unique_ptr<BatchParticles[]> particles;  // kEmittersPerSystem; none for a definition
};

struct ParticleType {
    gfx::Vector3 velocityMin, velocityMax;          // "VELOCITY#"
    gfx::Vector3 accelerationMin, accelerationMax;  // "ACCELERATION#"
    gfx::Vector3 acceleration;                      // live: drawn between min and max at start
    float lifetime;                                 // "LIFETIME#": seconds a batch lives
    gfx::Color colour;                              // "COLOR#"
    gfx::Vector3 startOffsetMin, startOffsetMax;    // "STARTOFFSET#": x bounds the start delay
    gfx::Vector3 position;                          // live: where it was started or last placed
    gfx::Color fade1, fade2, fade3;                 // "COLORFADE01#" .. "COLORFADE03#"
    bool bounce;                                    // "BOUNCE#": kept, not drawn
    gfx::Vector3 gravity;                           // "GRAVITY#"
    int particleCount;                              // "NUMPARTICLES#": emitted at start, >= 0
    float totalTime;                                // "TOTALTIME#"
    float emitRate;                                 // "EMITRATE#": particles per second
    float size;                                     // "SIZE#"; grows on a live system
    int textures[kParticleTexturesPerEffect];       // particle texture table indices, -1 none
    int frames;                                     // "TYPE#" "ANIMATED": 0..31, 0 plain
    bool active;                                    // live system in use
    char effectName[32];                            // "EFFECTNAME#"
    int index;                                      // definition: its own; live: its slot
    float time;                                     // live: seconds since start or last loop
    bool loop;                                      // total time 0 or less, or never given
    float emitAccumulator;                          // live: seconds since the last emission
    float animationTime;                            // live: seconds since the last frame change
    float frameRate;                                // "TYPE#" "ANIMATED": seconds per frame
    int frame;                                      // live: current frame
    bool blendTwo;                                  // "BLENDTWO#": Tex0 turning into Tex1
    ParticleBatches batches;                        // live: its batches
    float radius;                                   // "RADIUS#": the frustum test's sphere
    int blendSource, blendDestination;              // "BLEND#": kept, not drawn
    bool zWrite;                                    // "USEZWRITE#": kept, not drawn
    bool grows;                                     // "GROW#" given
    float grow;                                     // growth per second and upper limit
};

// A definition before any keyword fills it: all zero, no texture.
ParticleType EmptyParticleType();
