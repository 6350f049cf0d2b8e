/*
 * Keeps the loaded definitions, a fixed pool of live systems and the particle texture table, and
 * draws every particle from one static quad buffer. LoadData sizes the definitions and the texture
 * table and fills them through ReadParticleDefinitions, which calls back LoadParticleTexture. Init
 * builds the live pool, the vertex and index buffers and the effect handles, and Spawn and Render
 * have no systems until it has run. Spawn copies a definition into the first inactive system and
 * emits its opening burst. Update ages systems and batches, emits by rate and ends finished
 * systems, while Render culls each active system by its sphere and makes one indexed draw per live
 * batch.
 */
#include "world/particles/ParticleSystemManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "engine/core/RandomRange.h"
#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/Frustum.h"
#include "simscript/skNumber.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"

namespace {

// One corner of a shared quad, laid out as kQuadFvf names it: position, diffuse colour, one
// texture coordinate.
struct QuadVertex {
    float x, y, z;
    DWORD colour;
    float u, v;
};
// The stream stride is sizeof(QuadVertex), so it must match the FVF's 24 bytes.
static_assert(sizeof(QuadVertex) == 24, "the particle buffer's vertex layout");

constexpr DWORD kQuadFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;
// Batches a system can emit at once: every emitter full.
constexpr double kMostParticlesAtOnce = kEmittersPerSystem * kMaxParticlesPerBatch;

gfx::Vector4 AsVector(const gfx::Color& colour) {
    return gfx::Vector4(colour.r, colour.g, colour.b, colour.a);
}

}  // namespace

// Stores the reference only; no device object exists until Init.
ParticleSystemManager::ParticleSystemManager(RenderResources& renderResources)
    : resources(renderResources) {}

ParticleSystemManager::~ParticleSystemManager() {
    ReleaseTextures();
    gfx::SafeRelease(vertexBuffer);
    gfx::SafeRelease(indexBuffer);
}

// Setting the capacity to 0 makes LoadParticleTexture refuse every load until LoadData sizes the
// table again.
void ParticleSystemManager::ReleaseTextures() {
    for (gfx::Texture*& texture : textures) gfx::SafeRelease(texture);
    textures.clear();
    textureCapacity = 0;
}

bool ParticleSystemManager::LoadData(const char* name) {
    EngineServices* services = Services();
    const char* path = services ? services->ContentPath(folder::kData, name) : nullptr;
    KeywordReader reader;
    // Returning here changes nothing: the definitions and textures already loaded stay.
    if (!path || !reader.Open(path)) return false;
    const int records = reader.Count("BEGIN#");
    // A file of 1200 records gives count 1000, and 200 are reported as left out.
    const int count = std::min(records, kMaxParticleTypes);
    LogLeftOut("Particle Effects", kMaxParticleTypes, name, records - count);
    ReleaseTextures();
    definitions.clear();
    definitions.reserve(static_cast<size_t>(count));
    // One empty definition per counted record. ReadParticleDefinitions fills them in place and
    // never grows the vector.
    for (int i = 0; i < count; ++i) definitions.push_back(EmptyParticleType());
    // Room for every definition's full set of textures; LoadParticleTexture stops at this count.
    textureCapacity = count * kParticleTexturesPerEffect;
    textures.reserve(static_cast<size_t>(textureCapacity));
    return ReadParticleDefinitions(reader, name, definitions, *this);
}

int ParticleSystemManager::LoadParticleTexture(const char* name) {
    // A full table returns -1 before any device call.
    if (static_cast<int>(textures.size()) >= textureCapacity) return -1;
    EngineServices* services = Services();
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    const char* path = services ? services->ContentPath(folder::kTextures, name) : nullptr;
    gfx::Texture* texture = nullptr;
    if (!path || !device || FAILED(gfx::CreateTextureFromFile(device, path, &texture)) || !texture) {
        LogEngineError("Could Not Load Particle Texture.", name);
        return -1;
    }
    textures.push_back(texture);
    // The new entry's index: the first texture loaded gets 0.
    return static_cast<int>(textures.size()) - 1;
}

gfx::Texture* ParticleSystemManager::GetTexture(int index) const {
    // A -1 slot from a failed load gives null.
    return index >= 0 && index < GetTextureCount() ? textures[static_cast<size_t>(index)] : nullptr;
}

bool ParticleSystemManager::Init() {
    // Rebuilds the pool from scratch. Each system's index equals its slot, and Update passes that
    // index to Emit.
    systems.clear();
    systems.reserve(kLiveParticleSystems);
    for (int i = 0; i < kLiveParticleSystems; ++i) {
        ParticleType system = EmptyParticleType();
        system.index = i;
        // Each live system owns its own array of kEmittersPerSystem batches.
        system.batches.particles = std::make_unique<BatchParticles[]>(kEmittersPerSystem);
        systems.push_back(std::move(system));
    }
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!CreateVertexBuffer(device)) {
        LogEngineError("Particle Vertex Buffer Error.");
        return false;
    }
    if (!CreateIndexBuffer(device)) {
        LogEngineError("Particle Index Buffer Error.");
        return false;
    }
    // The buffers stay made when the effect is missing; this failure is not logged here.
    Effect* effect = resources.GetEffect(resources.particleEffect);
    if (!effect || !effect->GetEffect()) return false;
    BindEffectHandles(effect->GetEffect());
    return true;
}

// Quad i: the corners (-1, 1), (1, 1), (-1, -1), (1, -1) at z = i, opaque white.
bool ParticleSystemManager::CreateVertexBuffer(gfx::Device* device) {
    // Releasing first lets Init run again without leaking the old buffer.
    gfx::SafeRelease(vertexBuffer);
    constexpr UINT kBytes = kParticleBatchSlots * 4 * sizeof(QuadVertex);
    if (!device || FAILED(device->CreateVertexBuffer(kBytes, gfx::D3DUSAGE_WRITEONLY, kQuadFvf,
                                                     gfx::D3DPOOL_DEFAULT, &vertexBuffer, nullptr))) {
        vertexBuffer = nullptr;
        return false;
    }
    void* bytes = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &bytes, 0))) {
        gfx::SafeRelease(vertexBuffer);
        return false;
    }
    auto* vertices = static_cast<QuadVertex*>(bytes);
    // Corners in the order top-left, top-right, bottom-left, bottom-right, with u and v from 0 to
    // 1; z carries the quad's number i.
    for (int i = 0; i < kParticleBatchSlots; ++i) {
        const float z = static_cast<float>(i);
        *vertices++ = {-1.0f, 1.0f, z, 0xFFFFFFFF, 0.0f, 0.0f};
        *vertices++ = {1.0f, 1.0f, z, 0xFFFFFFFF, 1.0f, 0.0f};
        *vertices++ = {-1.0f, -1.0f, z, 0xFFFFFFFF, 0.0f, 1.0f};
        *vertices++ = {1.0f, -1.0f, z, 0xFFFFFFFF, 1.0f, 1.0f};
    }
    // The contents never change after this fill.
    vertexBuffer->Unlock();
    return true;
}

bool ParticleSystemManager::CreateIndexBuffer(gfx::Device* device) {
    gfx::SafeRelease(indexBuffer);
    constexpr UINT kBytes = kParticleBatchSlots * 6 * sizeof(uint16_t);
    if (!device || FAILED(device->CreateIndexBuffer(kBytes, gfx::D3DUSAGE_WRITEONLY, gfx::D3DFMT_INDEX16,
                                                    gfx::D3DPOOL_DEFAULT, &indexBuffer, nullptr))) {
        indexBuffer = nullptr;
        return false;
    }
    void* bytes = nullptr;
    if (FAILED(indexBuffer->Lock(0, 0, &bytes, 0))) {
        gfx::SafeRelease(indexBuffer);
        return false;
    }
    auto* indices = static_cast<uint16_t*>(bytes);
    for (int q = 0; q < kParticleBatchSlots; ++q) {
        const auto first = static_cast<uint16_t>(4 * q);
        // Quad q uses vertices 4q to 4q+3 as triangles (0, 1, 2) and (3, 2, 1): q = 2 gives 8, 9,
        // 10 and 11, 10, 9. The 16-bit indices require 4 * kParticleBatchSlots - 1 to stay within
        // 65535.
        const uint16_t quad[6] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                  static_cast<uint16_t>(first + 3), static_cast<uint16_t>(first + 2),
                                  static_cast<uint16_t>(first + 1)};
        std::memcpy(indices, quad, sizeof quad);
        indices += 6;
    }
    indexBuffer->Unlock();
    return true;
}

void ParticleSystemManager::BindEffectHandles(gfx::Effect* effect) {
    // The names must stay in the order of the Handle enum, since handles[i] is looked up by
    // kNames[i].
    static constexpr const char* kNames[kHandleCount] = {
        "matWorldViewProj", "matWorld", "Tex0", "Tex1", "gravity", "accel", "oColor",
        "fColor1", "fColor2", "mfColor3", "totalTime", "lifeTime", "size", "farClip",
        "camPos", "numParticles", "veloc", "blend", "Exposure"};
    for (int i = 0; i < kHandleCount; ++i) handles[i] = effect->GetParameterByName(nullptr, kNames[i]);
}

const ParticleType* ParticleSystemManager::GetDefinition(int index) const {
    return index >= 0 && index < GetDefinitionCount() ? &definitions[static_cast<size_t>(index)] : nullptr;
}

const ParticleType* ParticleSystemManager::GetSystem(int live) const {
    return live >= 0 && live < static_cast<int>(systems.size()) ? &systems[static_cast<size_t>(live)] : nullptr;
}

int ParticleSystemManager::Spawn(float x, float y, float z, int definition) {
    // An unknown definition returns -1 before any slot is taken.
    if (!GetDefinition(definition)) return -1;
    // Always the lowest inactive slot, so slots freed by Deactivate are reused first.
    const auto free = std::find_if(systems.begin(), systems.end(),
                                   [](const ParticleType& system) { return !system.active; });
    if (free == systems.end()) return -1;
    const int live = static_cast<int>(free - systems.begin());
    StartSystem(definition, live);
    // StartSystem leaves position alone, so it is set here after the copy.
    free->position = gfx::Vector3(x, y, z);
    // The opening burst; a count of 0 emits nothing and leaves emission to the rate.
    Emit(live, free->particleCount);
    return live;
}

int ParticleSystemManager::SpawnByName(float x, float y, float z, const char* name) {
    EngineServices* services = Services();
    if (!name || !services || !services->hashManager) return -1;
    const int definition = services->hashManager->GetParticleIndex(name);
    // A name that was never filed gives -1 and starts nothing.
    return definition == -1 ? -1 : Spawn(x, y, z, definition);
}

bool ParticleSystemManager::SetPosition(float x, float y, float z, int live) {
    const ParticleType* system = GetSystem(live);
    if (!system || !system->active) return false;
    // Written through the vector because GetSystem hands out a const pointer.
    systems[static_cast<size_t>(live)].position = gfx::Vector3(x, y, z);
    return true;
}

bool ParticleSystemManager::SetAcceleration(float x, float y, float z, int live) {
    const ParticleType* system = GetSystem(live);
    if (!system || !system->active) return false;
    // Replaces the acceleration StartSystem drew, until the slot is started again.
    systems[static_cast<size_t>(live)].acceleration = gfx::Vector3(x, y, z);
    return true;
}

// Copies field by field. The slot's batches and position are not copied, and index becomes the
// live slot rather than the definition's index.
void ParticleSystemManager::StartSystem(int definition, int live) {
    const ParticleType* source = GetDefinition(definition);
    if (!source || !GetSystem(live)) return;
    const ParticleType& d = *source;
    ParticleType& s = systems[static_cast<size_t>(live)];
    s.time = 0.0f;
    s.active = true;
    s.totalTime = d.totalTime;
    s.accelerationMin = d.accelerationMin;
    s.accelerationMax = d.accelerationMax;
    s.colour = d.colour;
    s.fade1 = d.fade1;
    s.fade2 = d.fade2;
    s.fade3 = d.fade3;
    s.emitRate = d.emitRate;
    s.lifetime = d.lifetime;
    s.size = d.size;
    s.velocityMin = d.velocityMin;
    s.velocityMax = d.velocityMax;
    s.startOffsetMin = d.startOffsetMin;
    s.startOffsetMax = d.startOffsetMax;
    s.particleCount = d.particleCount;
    s.blendTwo = d.blendTwo;
    s.bounce = d.bounce;
    s.gravity = d.gravity;
    s.loop = d.loop;
    s.frames = d.frames;
    s.radius = d.radius;
    s.blendSource = d.blendSource;
    s.blendDestination = d.blendDestination;
    s.zWrite = d.zWrite;
    s.frameRate = d.frameRate;
    s.grows = d.grows;
    s.grow = d.grow;
    // Copies texture table indices, not the textures themselves.
    std::copy(std::begin(d.textures), std::end(d.textures), std::begin(s.textures));
    std::memcpy(s.effectName, d.effectName, sizeof s.effectName);
    // Emission, animation and frame restart for each new start.
    s.emitAccumulator = 0.0f;
    s.animationTime = 0.0f;
    s.frame = 0;
    s.index = live;
    // Each axis is drawn on its own between the definition's minimum and maximum.
    s.acceleration = gfx::Vector3(RandomRange(d.accelerationMin.x, d.accelerationMax.x),
                                  RandomRange(d.accelerationMin.y, d.accelerationMax.y),
                                  RandomRange(d.accelerationMin.z, d.accelerationMax.z));
}

bool ParticleSystemManager::AddBatch(int live, int count) {
    if (!GetSystem(live)) return false;
    ParticleType& system = systems[static_cast<size_t>(live)];
    ParticleBatches& batches = system.batches;
    // The first emitter whose inUse is 0 takes the batch.
    const int* const free = std::find(std::begin(batches.inUse), std::end(batches.inUse), 0);
    if (free == std::end(batches.inUse)) return false;
    const auto e = static_cast<size_t>(free - std::begin(batches.inUse));
    batches.age[e] = 0.0f;
    // 150 is cut to 99, and a batch of 0 still occupies the emitter until it ages past the
    // lifetime.
    batches.count[e] = std::clamp(count, 0, kMaxParticlesPerBatch);
    batches.inUse[e] = 1;
    for (int i = 0; i < batches.count[e]; ++i) {
        // Each particle's x, y and z are a velocity drawn per axis; w is drawn between
        // startOffsetMin.x and startOffsetMax.x.
        batches.particles[e][i] = gfx::Vector4(RandomRange(system.velocityMin.x, system.velocityMax.x),
                                               RandomRange(system.velocityMin.y, system.velocityMax.y),
                                               RandomRange(system.velocityMin.z, system.velocityMax.z),
                                               RandomRange(system.startOffsetMin.x, system.startOffsetMax.x));
    }
    return true;
}

// 150 gives 99 and 51; nothing is emitted for 0.
void ParticleSystemManager::Emit(int live, int count) {
    while (count > 0) {
        const int batch = std::min(count, kMaxParticlesPerBatch);
        // Once every emitter is busy, the rest of count is dropped.
        if (!AddBatch(live, batch)) return;
        count -= batch;
    }
}

// An ended system keeps no batches: a system started later in its slot must not show them.
void ParticleSystemManager::Deactivate(ParticleType& system) {
    system.active = false;
    // Only the flags are cleared; ages, counts and particle data stay until AddBatch overwrites
    // them.
    std::fill(std::begin(system.batches.inUse), std::end(system.batches.inUse), 0);
}

void ParticleSystemManager::Update(float seconds) {
    for (ParticleType& system : systems) {
        if (!system.active) continue;
        system.time += seconds;
        // Only animated systems gather animation time; BindTextures spends it.
        if (system.frames > 0) system.animationTime += seconds;
        if (system.grows) system.size = std::min(system.size + seconds * system.grow, system.grow);
        // A looping system's time wraps to 0, so with the default totalTime of 0 it restarts every
        // frame; a non-looping one ends.
        if (system.time > system.totalTime) {
            if (!system.loop) {
                Deactivate(system);
                // An ended system neither emits nor ages this frame; its batches are already free.
                continue;
            }
            system.time = 0.0f;
        }
        system.emitAccumulator += seconds;
        // Emission waits until more than one emit interval has gathered: at rate 20 that is over
        // 0.05 seconds, and 0.06 seconds makes due 1.2.
        if (system.emitRate > 0.0f && system.emitAccumulator > 1.0f / system.emitRate) {
            const double due = static_cast<double>(system.emitRate) * system.emitAccumulator;
            // The cap keeps one long frame from asking for more than every emitter can hold.
            const int count = skFloatToInt(std::min(due, kMostParticlesAtOnce));
            if (count >= 1) {
                Emit(system.index, count);
                // The accumulator resets only when something was emitted; otherwise it keeps
                // gathering.
                system.emitAccumulator = 0.0f;
            }
        }
        // Without branches, so the batches age in a few vector steps.
        ParticleBatches& batches = system.batches;
        const float lifetime = system.lifetime;
        for (int e = 0; e < kEmittersPerSystem; ++e) {
            const int inUse = batches.inUse[e];
            // A free emitter adds 0 seconds. With lifetime 2, a batch aged 1.9 that gains 0.2
            // reaches 2.1, and the mask below then clears inUse.
            batches.age[e] += seconds * static_cast<float>(inUse);
            batches.inUse[e] = inUse & static_cast<int>(!(batches.age[e] > lifetime));
        }
    }
}

void ParticleSystemManager::Clear() {
    // Frees every slot and batch; Spawn reuses them from slot 0.
    for (ParticleType& system : systems) Deactivate(system);
}

void ParticleSystemManager::Render(const Frustum& frustum) {
    Effect* particleEffect = resources.GetEffect(resources.particleEffect);
    gfx::Effect* effect = particleEffect ? particleEffect->GetEffect() : nullptr;
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    // Draws nothing until the effect, the device and both buffers exist.
    if (!effect || !device || !vertexBuffer || !indexBuffer) return;
    // The vertex format, buffers and technique are set once and shared by every system in the
    // pass.
    device->SetFVF(kQuadFvf);
    device->SetIndices(indexBuffer);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(QuadVertex));
    effect->SetTechnique(particleEffect->GetTechnique());
    effect->Begin(nullptr, 0);
    effect->Pass(0);
    for (ParticleType& system : systems) {
        if (!system.active ||
            !frustum.SphereInFrustum(system.position.x, system.position.y, system.position.z, system.radius))
            continue;
        // A culled system skips BindTextures, so its frame does not advance even though its
        // animation time keeps growing.
        BindTextures(system, effect);
        DrawSystem(system, effect, device);
    }
    effect->End();
}

// A plain particle shows texture 0; an animated one its current frame, which moves on here once
// the frame's time has passed; a blending one texture 0 turning into texture 1.
void ParticleSystemManager::BindTextures(ParticleType& system, gfx::Effect* effect) {
    if (system.frames == 0) {
        effect->SetTexture(handles[kTex0], GetTexture(system.textures[0]));
    } else if (!system.blendTwo) {
        // frameRate acts as the seconds one frame shows; at most one frame advances per draw, and
        // with 4 frames frame 3 wraps to 0.
        if (system.frameRate < system.animationTime) {
            system.animationTime = 0.0f;
            system.frame = system.frame + 1 < system.frames ? system.frame + 1 : 0;
        }
        effect->SetTexture(handles[kTex0], GetTexture(system.textures[system.frame]));
    } else {
        // With blendTwo set, an animated system shows textures 0 and 1 and never advances its
        // frame.
        effect->SetTexture(handles[kTex0], GetTexture(system.textures[0]));
        effect->SetTexture(handles[kTex1], GetTexture(system.textures[1]));
    }
}

// Sets the per-system constants once, then makes one draw per live batch.
void ParticleSystemManager::DrawSystem(const ParticleType& system, gfx::Effect* effect, gfx::Device* device) {
    const EffectInputs& scene = resources.effectInputs;
    // Padded to four components with w = 0 for SetVector.
    const gfx::Vector4 gravity(system.gravity, 0.0f);
    const gfx::Vector4 acceleration(system.acceleration, 0.0f);
    const gfx::Vector4 colours[4] = {AsVector(system.colour), AsVector(system.fade1), AsVector(system.fade2),
                                     AsVector(system.fade3)};
    effect->SetVector(handles[kGravity], &gravity);
    effect->SetVector(handles[kAccel], &acceleration);
    effect->SetVector(handles[kColour], &colours[0]);
    effect->SetVector(handles[kFade1], &colours[1]);
    effect->SetVector(handles[kFade2], &colours[2]);
    effect->SetVector(handles[kFade3], &colours[3]);
    effect->SetFloat(handles[kExposure], scene.exposure);
    effect->SetFloat(handles[kLifeTime], system.lifetime);
    effect->SetFloat(handles[kSize], system.size);
    effect->SetBool(handles[kBlend], system.blendTwo);
    gfx::Matrix place, placeView, worldViewProjection, cameraWorld;
    gfx::MatrixTranslation(&place, system.position.x, system.position.y, system.position.z);
    // World-view-projection is the system's translation times view times projection.
    gfx::MatrixMultiply(&placeView, &place, &scene.view);
    gfx::MatrixMultiply(&worldViewProjection, &placeView, &scene.projection);
    // kWorld receives the inverse of the view, the camera's world matrix, not the system's
    // placement.
    gfx::MatrixInverse(&cameraWorld, nullptr, &scene.view);
    effect->SetMatrix(handles[kWorldViewProj], &worldViewProjection);
    effect->SetMatrix(handles[kWorld], &cameraWorld);
    const ParticleBatches& batches = system.batches;
    for (int e = 0; e < kEmittersPerSystem; ++e) {
        // Free and empty batches draw nothing.
        if (!batches.inUse[e] || batches.count[e] <= 0) continue;
        const auto count = static_cast<UINT>(batches.count[e]);
        effect->SetVectorArray(handles[kVelocities], batches.particles[e], count);
        // The batch's age goes to the effect's totalTime parameter.
        effect->SetFloat(handles[kTotalTime], batches.age[e]);
        // Draws quads 0 to count-1 of the shared buffer: a batch of 51 takes 204 vertices and 102
        // triangles.
        device->DrawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, 0, 4 * count, 0, 2 * count);
    }
}
