/*
 * Loads a tile mesh, a water and a caustic texture through the level's texture loader, and the
 * water effect, then draws that mesh 64 times as an 8 x 8 grid around a centre that follows the
 * camera. Load fills the tile positions and effect handles and sets loaded; Render does nothing
 * until it has. Each frame Render advances the wave time and recentres the grid on any axis the
 * camera has left by more than a tile's reach. It then sets the shared effect parameters and hands
 * the tiles to DrawTiles inside one Begin and End.
 */
#include "world/water/WaterManager.h"

#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"
#include "world/textures/Texture.h"
#include "world/textures/TextureLoader.h"

namespace {

constexpr float kTileUnits = 64.0f;
constexpr float kFullWave = 6.28f;

}  // namespace

WaterManager::WaterManager(RenderResources& renderResources, TextureLoader& textures)
    : resources(renderResources), textureLoader(textures) {
    gfx::MatrixIdentity(&world);
}

WaterManager::~WaterManager() {
    Release();
}

void WaterManager::Release() {
    gfx::SafeRelease(mesh);
    // The effect pointer is only cleared here, not released.
    effect = nullptr;
    hitParticle = hitSound = -1;
    waterTexture = causticTexture = -1;
    loaded = false;
}

const gfx::Vector3& WaterManager::GetTile(int row, int column) const {
    static const gfx::Vector3 none(0.0f, 0.0f, 0.0f);
    // Out-of-range indices get a shared zero vector instead of an error.
    if (row < 0 || column < 0 || row >= kWaterTilesPerSide || column >= kWaterTilesPerSide) return none;
    return tiles[row * kWaterTilesPerSide + column];
}

bool WaterManager::Load(const char* meshName, const char* waterTextureName, const char* causticTextureName,
                        float scale, int particle, int sound) {
    // Releasing first frees the previous load's mesh; any failure below returns with loaded still
    // false.
    Release();
    EngineServices* services = Services();
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!services || !device) return false;
    tileScale = scale;
    offset = gfx::Vector3(-kTileUnits, 0.0f, kTileUnits);
    const gfx::Vector3& eye = resources.effectInputs.eye;
    // The camera's position is the negated eye vector, here and in Render.
    centre = gfx::Vector3(-eye.x, -eye.y, -eye.z);
    gfx::MatrixTranslation(&world, centre.x, 0.0f, centre.z);

    const char* path = services->ContentPath(folder::kModels, meshName);
    gfx::DataBuffer* materials = nullptr;
    if (!path || FAILED(gfx::LoadMeshFromX(path, gfx::D3DXMESH_MANAGED, device, nullptr, &materials, nullptr,
                                           nullptr, &mesh))) {
        mesh = nullptr;
        return false;
    }
    // The material buffer is not used and is released at once.
    gfx::SafeRelease(materials);

    waterTexture = textureLoader.LoadTexture(waterTextureName);
    causticTexture = textureLoader.LoadTexture(causticTextureName);
    effect = resources.GetEffect(resources.waterEffect);
    if (waterTexture == -1 || causticTexture == -1 || !effect || !effect->GetEffect()) {
        Release();
        return false;
    }

    // With offset (-64, 0, 64) and scale s, tile x is (64 j - 192) s and z is (192 - 64 i) s, so
    // for s = 1 the columns run from -192 to 256.
    for (int i = 0; i < kWaterTilesPerSide; ++i)
        for (int j = 0; j < kWaterTilesPerSide; ++j)
            tiles[i * kWaterTilesPerSide + j] =
                gfx::Vector3((offset.x - 128.0f + kTileUnits * static_cast<float>(j)) * tileScale, level,
                             (offset.z + 128.0f - kTileUnits * static_cast<float>(i)) * tileScale);

    static constexpr const char* kHandleNames[kHandleCount] = {
        "matWorldViewProj", "waterTex", "causticTex", "envTex", "wTime", "gridCount", "fogStart",
        "fogColor", "fogEnd", "eyePos"};
    gfx::Effect* fx = effect->GetEffect();
    for (int i = 0; i < kHandleCount; ++i) handles[i] = fx->GetParameterByName(nullptr, kHandleNames[i]);
    // Both textures are bound once here; Render sets only the parameters that change per frame.
    fx->SetTexture(handles[kWaterTexture], textureLoader.GetTextureEntry(waterTexture)->textures->texture);
    fx->SetTexture(handles[kCausticTexture], textureLoader.GetTextureEntry(causticTexture)->textures->texture);
    hitParticle = particle;
    hitSound = sound;
    loaded = true;
    return true;
}

// The grid follows the camera by its whole move along one axis, and the wave time steps back by
// that much.
float WaterManager::Recentre(float sign, float camera, float& centreAxis, float& offsetAxis, float frameTime) {
    // Example: a camera 70 units past the centre on x adds 70 to offset.x and sets centre.x to the
    // camera's x; each call also flips the sign the tiles start from.
    time -= (camera - centreAxis) * frameTime * 0.001f;
    offsetAxis += camera - centreAxis;
    centreAxis = camera;
    return -sign;
}

void WaterManager::Render() {
    if (!loaded) return;
    const EffectInputs& in = resources.effectInputs;
    // Without services the frame time is zero and the waves stand still.
    const float frameTime = Services() ? static_cast<float>(Services()->clock.averageTick) : 0.0f;
    const float reach = kTileUnits * tileScale;
    const float cx = -in.eye.x, cz = -in.eye.z;
    float sign = 1.0f;
    time += frameTime;
    // Beyond on the far side of x, then of z, then the near side of x, then of z.
    if (cx > centre.x + reach) sign = Recentre(sign, cx, centre.x, offset.x, frameTime);
    if (cz > centre.z + reach) sign = Recentre(sign, cz, centre.z, offset.z, frameTime);
    if (cx < centre.x - reach) sign = Recentre(sign, cx, centre.x, offset.x, frameTime);
    if (cz < centre.z - reach) sign = Recentre(sign, cz, centre.z, offset.z, frameTime);
    // Subtracting one period keeps time below it only while a frame adds less than a full period.
    if (time > kFullWave) time -= kFullWave;

    gfx::Effect* fx = effect->GetEffect();
    UINT passes = 0;
    fx->SetTechnique(effect->GetTechnique());
    fx->Begin(&passes, 0);
    // Only the first pass is drawn, whatever count Begin returns.
    fx->Pass(0);
    fx->SetFloat(handles[kTime], time);
    fx->SetFloat(handles[kFogStart], in.fogStart);
    fx->SetFloat(handles[kFogEnd], in.fogEnd);
    const gfx::Vector4 eye(cx, -in.eye.y, cz, 0.0f);
    fx->SetVector(handles[kEyePosition], &eye);
    // The level's fog and the sky's cube as they are now, whatever order the level file gave.
    const gfx::Vector4 fogColour(in.fogColour);
    fx->SetVector(handles[kFogColour], &fogColour);
    fx->SetTexture(handles[kEnvironment], in.skyTexture);
    DrawTiles(sign);
    fx->End();
}

void WaterManager::DrawTiles(float sign) {
    const EffectInputs& in = resources.effectInputs;
    gfx::Effect* fx = effect->GetEffect();
    for (int i = 0; i < kWaterTilesPerSide; ++i) {
        for (int j = 0; j < kWaterTilesPerSide; ++j) {
            // With eight tiles per row the sign flips an even number of times per row, so each row
            // starts alike and the sign alternates by column only.
            sign = -sign;
            if (i == 0 && j == 0) firstTileSign = sign;
            const gfx::Vector3& tile = tiles[i * kWaterTilesPerSide + j];
            gfx::Matrix place;
            gfx::MatrixTranslation(&place, offset.x + tile.x, level, offset.z + tile.z);
            const gfx::Vector4 gridCount(static_cast<float>(j) / 12.0f, static_cast<float>(i) / 12.0f, sign,
                                         tileScale);
            fx->SetVector(handles[kGridCount], &gridCount);
            // The tile's own translation is applied before the grid's centre translation, then
            // view and projection.
            const gfx::Matrix worldViewProj = place * world * in.view * in.projection;
            fx->SetMatrix(handles[kWorldViewProj], &worldViewProj);
            mesh->DrawSubset(0);
        }
    }
}
