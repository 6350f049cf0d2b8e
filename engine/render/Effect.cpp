/*
 * Wraps one compiled shader effect. Load compiles it from the shaders folder and picks the first
 * valid technique. A Bind*Handles call then looks up the parameter names that one kind of shader
 * uses into a handle table indexed by slot, and the Begin*Pass and Set* methods fill those
 * parameters. Frame and level values come from an EffectInputs block reached through In(), which
 * falls back to default inputs when none is attached. Most setters do nothing without a loaded
 * effect, and a parameter the shader lacks keeps a null handle.
 */
#include "engine/render/Effect.h"

#include "engine/core/Services.h"
#include "engine/render/GraphicsDevice.h"

namespace {

// MatrixInverse returns null for a singular matrix; the identity then stands in, so a world matrix
// with a zero scale yields the identity.
gfx::Matrix Inverse(const gfx::Matrix& m) {
    gfx::Matrix out;
    if (!gfx::MatrixInverse(&out, nullptr, &m)) gfx::MatrixIdentity(&out);
    return out;
}

// The transpose of the inverse carries normals correctly under non-uniform scaling.
gfx::Matrix InverseTranspose(const gfx::Matrix& m) {
    const gfx::Matrix inverse = Inverse(m);
    gfx::Matrix out;
    gfx::MatrixTranspose(&out, &inverse);
    return out;
}

}  // namespace

Effect::~Effect() {
    gfx::SafeRelease(effect);
}

// Everything is reset before loading, so a failed load leaves no effect, no technique and null
// handles. After each successful Load a Bind*Handles call is needed again, because all handles
// were cleared.
bool Effect::Load(const char* name) {
    gfx::SafeRelease(effect);
    technique = nullptr;
    for (gfx::D3DXHANDLE& handle : handles) handle = nullptr;
    loadMessage.clear();
    const char* path = Services()->ContentPath(folder::kShaders, name);
    if (!path) return false;
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device) return false;
    // On failure, loadMessage receives the compiler's messages; the shaders are compiled with the
    // debug flag.
    if (FAILED(gfx::CreateEffectFromFile(device, path, nullptr, nullptr, gfx::D3DXSHADER_DEBUG,
                                         nullptr, &effect, &loadMessage)))
        return false;
    // Searches from the first technique, so the first one valid on this device wins.
    if (FAILED(effect->FindNextValidTechnique(nullptr, &technique))) return false;
    if (FAILED(effect->ValidateTechnique(technique))) return false;
    loadMessage.clear();  // warnings of techniques that were not chosen
    return true;
}

// Each binding writes only its own slot, and other slots keep their handles, so two Bind calls
// after one Load combine. A name the shader lacks leaves its slot null.
template <size_t N>
void Effect::Bind(const Binding (&bindings)[N]) {
    if (!effect) return;
    for (const Binding& binding : bindings)
        handles[binding.slot] = effect->GetParameterByName(nullptr, binding.name);
}

// The shader's sunDir goes to kSunDirSkinned here but to kSunDirObjects in the object set, so only
// the matching setter (BeginSkinnedPass or SetWorldConstants) reaches it.
void Effect::BindPawnHandles() {
    static constexpr Binding kPawn[] = {
        {kWorldViewProj, "matWorldViewProj"}, {kWorld, "matWorld"},
        {kInvTransWorldSkinned, "matInvTransWorld"}, {kColorMap, "ColorMap"},
        {kFogStart, "fogStart"}, {kFogEnd, "fogEnd"}, {kFogColour, "fogColor"},
        {kWorldView, "worldViewMatrix"}, {kProjection, "projMatrix"},
        {kSunDirSkinned, "sunDir"}, {kBumpMap, "BumpMap"}, {kStyleMap, "StyleMap"},
        {kEyePosition, "eyePos"}, {kInverseView, "inViewMat"}, {kBonePalette, "Bones"},
        {kBoneCount, "numBones"}, {kViewProj, "matViewProj"}, {kGroundTexture, "Tex0"},
        {kProjectedTexture, "projTexture"}, {kDepthTexture, "depthTexture"},
        {kLightViewProj, "matLightViewProj"}, {kTextureAdjust, "texAdjMat"},
        {kClothColour, "clothColor"}, {kLightPosition, "lightPos"}, {kExposure, "Exposure"},
    };
    Bind(kPawn);
}

// Includes invWorldTranspose and matWorldLightViewProj, which SetObjectMatrices fills for each
// draw.
void Effect::BindObjectHandles() {
    static constexpr Binding kObject[] = {
        {kWorldViewProj, "matWorldViewProj"}, {kWorld, "matWorld"},
        {kSunDirObjects, "sunDir"}, {kEyeDirection, "vecEye"}, {kStyleMap, "StyleMap"},
        {kColorMap, "ColorMap"}, {kBumpMap, "BumpMap"}, {kWorldView, "worldViewMatrix"},
        {kProjection, "projMatrix"}, {kProjectedTexture, "projTexture"},
        {kDepthTexture, "depthTexture"}, {kEyePosition, "eyePos"},
        {kInvWorldTransposeObjects, "invWorldTranspose"}, {kSkyTexture, "skyTex"},
        {kGroundTexture, "Tex0"}, {kFogStart, "fogStart"}, {kFogEnd, "fogEnd"},
        {kFogColour, "fogColor"}, {kVolumeTexture, "volTex"}, {kLightPosition, "lightPos"},
        {kWorldLightViewProj, "matWorldLightViewProj"}, {kTextureAdjust, "texAdjMat"},
        {kExposure, "Exposure"}, {kEmissive, "emissive"},
    };
    Bind(kObject);
}

// Tex0 lands in kColorMap and shadowTex in kProjectedTexture, so SetGrassPatch's colour map and
// shadow target reach the grass shader under these names.
void Effect::BindGrassHandles() {
    static constexpr Binding kGrass[] = {
        {kWorldViewProj, "matWorldViewProj"}, {kWorld, "matWorld"}, {kGrassData, "grass"},
        {kColorMap, "Tex0"}, {kFogStart, "fogStart"}, {kFogEnd, "fogEnd"},
        {kFogColour, "fogColor"}, {kTextureAdjust, "texAdjMat"},
        {kProjectedTexture, "shadowTex"}, {kExposure, "Exposure"},
    };
    Bind(kGrass);
}

// Needs only the slots that SetShadowMatrices fills, plus Tex0 as the colour map and Exposure.
void Effect::BindShadowHandles() {
    static constexpr Binding kShadow[] = {
        {kWorldViewProj, "matWorldViewProj"}, {kBonePalette, "Bones"}, {kBoneCount, "numBones"},
        {kViewProj, "matViewProj"}, {kColorMap, "Tex0"}, {kExposure, "Exposure"},
    };
    Bind(kShadow);
}

// Tex1 lands in kStyleMap, so SetStyleMap feeds a tree's second texture.
void Effect::BindTreeHandles() {
    static constexpr Binding kTree[] = {
        {kWorldViewProj, "matWorldViewProj"}, {kWorld, "matWorld"}, {kColorMap, "Tex0"},
        {kStyleMap, "Tex1"}, {kFogStart, "fogStart"}, {kFogEnd, "fogEnd"},
        {kFogColour, "fogColor"}, {kLeaf, "leaf"}, {kExposure, "Exposure"},
        {kDepthTexture, "depthTexture"},
    };
    Bind(kTree);
}

void Effect::BindGlowHandles() {
    static constexpr Binding kGlow[] = {
        {kWorldViewProj, "matWorldViewProj"}, {kColorMap, "Tex0"}, {kStyleMap, "Tex1"},
    };
    Bind(kGlow);
}

void Effect::BindToonHandles() {
    static constexpr Binding kToon[] = {
        {kWorldViewProj, "matWorldViewProj"}, {kDepthTexture, "depthTexture"},
        {kColorMap, "ColorMap"},
    };
    Bind(kToon);
}

// Binds material slots only; matrix and texture slots keep whatever an earlier Bind call since
// Load set.
void Effect::BindMaterialHandles() {
    static constexpr Binding kMaterial[] = {
        {kKd, "Kd"}, {kKa, "Ka"}, {kGlobalAmbient, "global_ambient"},
        {kBackscatter, "backscatter"}, {kEdginess, "edginess"}, {kRoughness, "roughness"},
        {kShiny, "shiny"}, {kSheen, "sheen"}, {kBaseColor, "base_color"},
    };
    Bind(kMaterial);
}

// Tex0 lands in kBasicTexture, which SetWorldViewProjAndTexture fills.
void Effect::BindBasicHandles() {
    static constexpr Binding kBasic[] = {
        {kWorldViewProj, "matWorldViewProj"}, {kBasicTexture, "Tex0"},
    };
    Bind(kBasic);
}

// ---- helpers ------------------------------------------------------------------------------------

const EffectInputs& Effect::In() const {
    // With no inputs attached, setters read default-constructed values instead of following a null
    // pointer.
    static const EffectInputs neutral;
    return inputs ? *inputs : neutral;
}

// Expects a loaded effect; both pass starters check this before calling. Returns the technique's
// pass count.
UINT Effect::BeginWithTechnique() {
    UINT passes = 0;
    effect->SetTechnique(technique);
    effect->Begin(&passes, 0);
    return passes;
}

void Effect::SetVector(Slot slot, float x, float y, float z, float w) {
    const gfx::Vector4 value(x, y, z, w);
    effect->SetVector(handles[slot], &value);
}

void Effect::SetProduct(Slot slot, const gfx::Matrix& a, const gfx::Matrix& b) {
    // Row-vector order: a is applied first, so (world, view, projection) gives world then view
    // then projection.
    const gfx::Matrix product = a * b;
    effect->SetMatrix(handles[slot], &product);
}

void Effect::SetProduct(Slot slot, const gfx::Matrix& a, const gfx::Matrix& b,
                        const gfx::Matrix& c) {
    const gfx::Matrix product = a * b * c;
    effect->SetMatrix(handles[slot], &product);
}

void Effect::SetFogDistances() {
    effect->SetFloat(handles[kFogEnd], In().fogEnd);
    effect->SetFloat(handles[kFogStart], In().fogStart);
}

void Effect::SetFogColour() {
    // The fog colour is widened to a four-float vector, because the effect takes vectors for this
    // parameter.
    const gfx::Vector4 fogColour(In().fogColour);
    effect->SetVector(handles[kFogColour], &fogColour);
}

// Depth pass target when depth shadows are on (and the depth pass is not the toon outline's);
// projected pass target when projected shadows are on.
void Effect::SetShadowTextures() {
    const EffectInputs& in = In();
    if (in.depthShadow && !in.toonDepth) effect->SetTexture(handles[kDepthTexture], in.depthTexture);
    if (in.projectedShadow) effect->SetTexture(handles[kProjectedTexture], in.projectedTexture);
}

// ---- pass set-ups -------------------------------------------------------------------------------

UINT Effect::BeginSkinnedPass() {
    // Without an effect this returns 0 passes, so a caller looping over the passes draws nothing.
    if (!effect) return 0;
    const EffectInputs& in = In();
    const UINT passes = BeginWithTechnique();
    SetVector(kSunDirSkinned, in.sun[0], in.sun[1], in.sun[2], in.sun[3]);
    // The inputs' eye is negated back before it is sent, with w 0 here and w 1 in
    // BeginLitObjectPass.
    const float eye[4] = {-in.eye.x, -in.eye.y, -in.eye.z, 0.0f};
    effect->SetFloatArray(handles[kEyePosition], eye, 4);
    // The inverse of the view is the camera-to-world matrix.
    const gfx::Matrix inverseView = Inverse(in.view);
    effect->SetMatrix(handles[kInverseView], &inverseView);
    SetProduct(kViewProj, in.view, in.projection);
    SetFogDistances();
    SetFogColour();
    SetShadowTextures();
    effect->SetTexture(handles[kGroundTexture], in.worldTexture);
    SetProduct(kLightViewProj, in.lightView, in.projection);
    // This is a per-pass value without any world term; SetPawnMatrices replaces it for each draw
    // with the pawn's position included.
    SetProduct(kTextureAdjust, in.lightView * in.projection, in.textureAdjust);
    return passes;
}

UINT Effect::BeginLitObjectPass() {
    if (!effect) return 0;
    const EffectInputs& in = In();
    const UINT passes = BeginWithTechnique();
    const float eye[4] = {-in.eye.x, -in.eye.y, -in.eye.z, 1.0f};
    effect->SetFloatArray(handles[kEyePosition], eye, 4);
    effect->SetFloat(handles[kExposure], in.exposure);
    SetFogDistances();
    SetShadowTextures();
    // Fog colour and sun direction are not set here; SetWorldConstants provides them.
    effect->SetVector(handles[kLightPosition], &in.objectLight);
    return passes;
}

// ---- per draw -----------------------------------------------------------------------------------

bool Effect::SetObjectMatrices(gfx::Matrix world) {
    // Always returns true, with or without an effect.
    if (!effect) return true;
    const EffectInputs& in = In();
    effect->SetMatrix(handles[kWorld], &world);
    // World-view and projection are sent only when the shader declares them.
    if (handles[kWorldView]) SetProduct(kWorldView, world, in.view);
    if (handles[kProjection]) effect->SetMatrix(handles[kProjection], &in.projection);
    const gfx::Matrix inverseTranspose = InverseTranspose(world);
    effect->SetMatrix(handles[kInvWorldTransposeObjects], &inverseTranspose);
    SetProduct(kWorldViewProj, world, in.view, in.projection);
    SetProduct(kWorldLightViewProj, world, in.lightView, in.projection);
    // World, then the light's view and projection, then textureAdjust: the path from a vertex to
    // its place in the shadow target.
    SetProduct(kTextureAdjust, world * in.lightView, in.projection, in.textureAdjust);
    return true;
}

bool Effect::SetPawnMatrices(gfx::Matrix world, const gfx::Matrix* palette, unsigned boneCount) {
    if (!effect) return true;
    const EffectInputs& in = In();
    effect->SetMatrix(handles[kWorld], &world);
    if (handles[kWorldView]) SetProduct(kWorldView, world, in.view);
    if (handles[kProjection]) effect->SetMatrix(handles[kProjection], &in.projection);
    effect->SetFloat(handles[kExposure], in.exposure);
    const gfx::Matrix inverseTranspose = InverseTranspose(world);
    effect->SetMatrix(handles[kInvTransWorldSkinned], &inverseTranspose);

    // With pawnCount 4, an index of 4 or -1 is unknown: the cloth colour keeps the previous draw's
    // value and the light position is zeroed.
    const int pawn = Services()->GetCurrentPawn();
    const bool pawnKnown = in.pawns && pawn >= 0 && pawn < in.pawnCount;
    if (pawnKnown) {
        const gfx::Vector4 cloth(in.pawns[pawn].clothColour);
        effect->SetVector(handles[kClothColour], &cloth);
    }

    // Only the position moves the shadow lookup; the pawn's rotation and scale are left out.
    gfx::Matrix position;
    // Keeps only the translation row; a world matrix with a rotation and a position of (5, 0, 3)
    // contributes just (5, 0, 3).
    gfx::MatrixTranslation(&position, world._41, world._42, world._43);
    SetProduct(kTextureAdjust, position * in.lightView, in.projection, in.textureAdjust);
    SetProduct(kWorldViewProj, world, in.view, in.projection);
    // Without a palette the previous bone array stays in the effect, while the bone count is still
    // written.
    if (palette) effect->SetMatrixArray(handles[kBonePalette], palette, boneCount);
    effect->SetFloat(handles[kBoneCount], static_cast<float>(boneCount));

    if (pawnKnown && in.pawnLights) effect->SetVector(handles[kLightPosition], &in.pawnLights[pawn]);
    else SetVector(kLightPosition, 0.0f, 0.0f, 0.0f, 0.0f);
    return true;
}

void Effect::SetShadowMatrices(gfx::Matrix world, const gfx::Matrix* palette,
                               unsigned boneCount) {
    if (!effect) return;
    const EffectInputs& in = In();
    // The toon pass reads the depth pass from the camera's view; skinned casters follow it too.
    const gfx::Matrix& view = in.shadowPass == 0 && in.toonDepth ? in.view : in.lightView;
    SetProduct(kWorldViewProj, world, view, in.projection);
    SetProduct(kViewProj, view, in.projection);
    if (palette) {
        effect->SetMatrixArray(handles[kBonePalette], palette, boneCount);
        effect->SetFloat(handles[kBoneCount], static_cast<float>(boneCount));
    } else {
        // Writes zero so that a static caster never uses the previous draw's bone count.
        effect->SetFloat(handles[kBoneCount], 0.0f);
    }
}

// Always returns true. Both maps are set together, so a null bump map replaces the previous one.
bool Effect::SetColorAndBumpMaps(gfx::BaseTexture* colour, gfx::BaseTexture* bump) {
    if (!effect) return true;
    effect->SetTexture(handles[kColorMap], colour);
    effect->SetTexture(handles[kBumpMap], bump);
    return true;
}

void Effect::SetColorMap(gfx::BaseTexture* texture) {
    if (effect) effect->SetTexture(handles[kColorMap], texture);
}

void Effect::SetStyleMap(gfx::BaseTexture* texture) {
    if (effect) effect->SetTexture(handles[kStyleMap], texture);
}

void Effect::SetEmissive(const gfx::ColorValue& colour) {
    if (effect) SetVector(kEmissive, colour.r, colour.g, colour.b, colour.a);
}

void Effect::SetWorldViewProj(gfx::Matrix world) {
    if (!effect) return;
    const EffectInputs& in = In();
    effect->SetMatrix(handles[kWorld], &world);
    SetProduct(kWorldViewProj, world, in.view, in.projection);
}

void Effect::SetLeaf(float value) {
    if (effect) effect->SetFloat(handles[kLeaf], value);
}

// The index is checked against the patch count before anything is set; with 3 patches, index 3
// does nothing.
void Effect::SetGrassPatch(int patchIndex) {
    const EffectInputs& in = In();
    if (!effect || !in.grassPatches || patchIndex < 0 || patchIndex >= in.grassPatchCount) return;
    const EffectGrassPatchInput& patch = in.grassPatches[patchIndex];
    gfx::Matrix place;
    // The patch sits at its centre's x and z, at height 0.
    gfx::MatrixTranslation(&place, patch.centre.x, 0.0f, patch.centre.z);
    SetProduct(kWorldViewProj, place, in.view, in.projection);
    effect->SetTexture(handles[kColorMap], patch.texture);
    effect->SetTexture(handles[kProjectedTexture], in.projectedTexture);
    if (patch.blades && patch.bladeCount > 0)
        effect->SetVectorArray(handles[kGrassData], patch.blades,
                               static_cast<UINT>(patch.bladeCount));
    // The blades are given about the patch's centre: the shadow lookup takes the patch's place, as
    // the world-view-projection does, or it reads the target near the world's origin.
    SetProduct(kTextureAdjust, place * in.lightView, in.projection, in.textureAdjust);
    effect->SetFloat(handles[kExposure], in.exposure);
    // kWorld here takes the camera's world matrix, the inverse of the view, rather than the
    // patch's placement.
    const gfx::Matrix cameraWorld = Inverse(in.view);
    effect->SetMatrix(handles[kWorld], &cameraWorld);
    SetFogDistances();
    SetFogColour();
}

void Effect::SetFloorGrass(int patchIndex) {
    const EffectInputs& in = In();
    if (!effect || !in.floorGrassPatches || patchIndex < 0 || patchIndex >= in.floorGrassPatchCount)
        return;
    const EffectFloorGrassPatchInput& patch = in.floorGrassPatches[patchIndex];
    SetProduct(kWorldViewProj, patch.world, in.view, in.projection);
    // Always sends kFloorGrassFloats values, so heights must hold at least that many floats.
    if (patch.heights) effect->SetFloatArray(handles[kGrassData], patch.heights, kFloorGrassFloats);
    effect->SetFloat(handles[kExposure], in.exposure);
}

// ---- per frame or per level ---------------------------------------------------------------------

void Effect::SetFog() {
    if (!effect) return;
    SetFogDistances();
    SetFogColour();
}

// The depth texture is sent under the same condition as in SetShadowTextures: depth shadows on,
// and the depth pass not being the toon outline's.
void Effect::SetFogAndDepth() {
    if (!effect) return;
    SetFog();
    const EffectInputs& in = In();
    if (in.depthShadow && !in.toonDepth) effect->SetTexture(handles[kDepthTexture], in.depthTexture);
}

// The sky, ground and volume textures and the sun direction, set when they change rather than for
// each draw.
void Effect::SetWorldConstants() {
    if (!effect) return;
    const EffectInputs& in = In();
    SetFogColour();
    SetVector(kSunDirObjects, in.sun[0], in.sun[1], in.sun[2], in.sun[3]);
    effect->SetTexture(handles[kSkyTexture], in.skyTexture);
    effect->SetTexture(handles[kGroundTexture], in.worldTexture);
    effect->SetTexture(handles[kVolumeTexture], in.volumeTexture);
}

// Logs both when no effect is loaded and when the effect refuses the texture.
void Effect::SetVolumeTexture(gfx::BaseTexture* texture) {
    if (!effect || FAILED(effect->SetTexture(handles[kVolumeTexture], texture)))
        Services()->LogError("Could Not Set Volume Texture.");
}

void Effect::SetCubeTexture(gfx::BaseTexture* texture) {
    if (!effect || FAILED(effect->SetTexture(handles[kCubeTexture], texture)))
        Services()->LogError("Could Not Set Cube Texture.");
}

// Always returns true. Fills only the slots that BindBasicHandles binds.
bool Effect::SetWorldViewProjAndTexture(gfx::Matrix world, gfx::BaseTexture* texture) {
    if (!effect) return true;
    const EffectInputs& in = In();
    SetProduct(kWorldViewProj, world, in.view, in.projection);
    effect->SetTexture(handles[kBasicTexture], texture);
    return true;
}

// Fills whatever parameter a Bind call put in kSpareFloat, and does nothing without an effect.
void Effect::SetSpareFloat(float value) {
    if (effect) effect->SetFloat(handles[kSpareFloat], value);
}
