// The game's particle effects: the definitions of the particle data file, 150 live systems of 50
// batches each, and the particle texture table. An effect started at a place takes the first free
// live system, emits its particles in batches of up to 99 and keeps emitting at its rate while it
// runs; the manager only ages batches and systems, emits and draws: each batch is one draw of the
// shared quad buffer with the particle effect, which moves the particles by the batch's age.
//
// Engine-wide: made at start-up, its data loaded once, cleared with each level, updated once a
// game frame with the averaged frame time and drawn in the scene after the foliage.
#pragma once

#include <vector>

#include "platform/gfx/effect.h"
#include "platform/gfx/gfx.h"
#include "world/particles/ParticleDataFile.h"
#include "world/particles/ParticleType.h"

class Frustum;
class RenderResources;

constexpr int kLiveParticleSystems = 150;

class ParticleSystemManager : public ParticleTextureLoader {
public:
    // The effects and the scene inputs (camera, exposure) come from resources.
    explicit ParticleSystemManager(RenderResources& resources);
    ~ParticleSystemManager() override;
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    // data/ + name, read twice (count "BEGIN#", then the records); records past kMaxParticleTypes
    // are left out, logged once with their count. False when it cannot be opened or a texture of
    // it cannot be loaded.
    bool LoadData(const char* name);
    // The live systems, the shared quad buffers and the particle effect's parameters. False, the
    // buffers logged, when a buffer cannot be made or there is no particle effect.
    bool Init();
    // textures/ + name into the next entry of the table (31 per definition): its index, or -1
    // (logged with the name) when it cannot be loaded or the table is full.
    int LoadParticleTexture(const char* name) override;

    // Starts a definition at a place in the first inactive live system and emits its particle
    // count: the live index, or -1 when the definition is unknown or every system is active.
    int Spawn(float x, float y, float z, int definition);
    // Spawn of the definition filed under name in the particle name table; -1 for an unknown name.
    int SpawnByName(float x, float y, float z, const char* name);
    // Both false, changing nothing, for an index outside 0..149 or an inactive system.
    bool SetPosition(float x, float y, float z, int live);
    bool SetAcceleration(float x, float y, float z, int live);

    // Copies a definition into a live slot and starts its clocks; its acceleration is drawn.
    void StartSystem(int definition, int live);
    // One batch of count particles (at most 99) into the first free emitter of a live system.
    // False when every emitter is in use: nothing is emitted.
    bool AddBatch(int live, int count);

    // Ages the active systems and their batches by seconds; emits by rate; ends what ran out.
    void Update(float seconds);
    // Draws every batch of the active systems whose sphere meets the frustum.
    void Render(const Frustum& frustum);
    // Every system inactive and every batch free (a level is deleted).
    void Clear();

    int GetDefinitionCount() const { return static_cast<int>(definitions.size()); }
    // Null outside the definitions or the live systems.
    const ParticleType* GetDefinition(int index) const;
    const ParticleType* GetSystem(int live) const;
    int GetTextureCount() const { return static_cast<int>(textures.size()); }
    gfx::Texture* GetTexture(int index) const;

private:
    enum Handle {
        kWorldViewProj, kWorld, kTex0, kTex1, kGravity, kAccel, kColour, kFade1, kFade2, kFade3,
        kTotalTime, kLifeTime, kSize, kFarClip, kCameraPosition, kParticleCount, kVelocities,
        kBlend, kExposure, kHandleCount
    };

    // Emits count particles as batches of 99 and one of the rest; stops at a batch with no free
    // emitter.
    void Emit(int live, int count);
    void Deactivate(ParticleType& system);
    void ReleaseTextures();
    bool CreateVertexBuffer(gfx::Device* device);
    bool CreateIndexBuffer(gfx::Device* device);
    void BindEffectHandles(gfx::Effect* effect);
    void BindTextures(ParticleType& system, gfx::Effect* effect);
    void DrawSystem(const ParticleType& system, gfx::Effect* effect, gfx::Device* device);

    RenderResources& resources;
    std::vector<ParticleType> definitions;
    std::vector<ParticleType> systems;     // kLiveParticleSystems once Init ran
    std::vector<gfx::Texture*> textures;   // owned; null where a load failed
    int textureCapacity = 0;
    gfx::VertexBuffer* vertexBuffer = nullptr;
    gfx::IndexBuffer* indexBuffer = nullptr;
    gfx::D3DXHANDLE handles[kHandleCount] = {};
};
