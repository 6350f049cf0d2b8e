/*
 * Draws the content tool's pictures into a square offscreen target and saves them as BMP files.
 * Each public render first checks its numbers. BeginTarget then makes the target, begins a scene
 * and clears it to white; the render sets transforms and materials, DrawModel issues each model's
 * subsets, and EndScene closes the scene. SavePicture writes the target's texture under the
 * program folder, and RestorePrimarySurfaces follows the last save whether it succeeded or not.
 * Messages go to the engine log when services exist; a target that cannot be made, or a top view
 * that cannot be saved, also raises a message box.
 */
#include "world/renders/ContentRenders.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/Services.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/MaterialsManager.h"
#include "engine/render/RenderResources.h"
#include "engine/render/RenderTarget.h"
#include "platform/gfx/d3dx.h"
#include "platform/os/os.h"
#include "world/models/Model.h"
#include "world/models/ModelLoader.h"
#include "world/objects/WorldManager.h"
#include "world/textures/Texture.h"
#include "world/textures/TextureLoader.h"

namespace {

// Preset indices for MaterialsManager::Get: the world objects and the trees of the top view, and
// the model of the side views.
constexpr int kObjectMaterial = 3;
constexpr int kTreeMaterial = 1;
constexpr int kSideMaterial = 2;
// With the D3DCMP_GREATER test a texel is drawn only if its alpha exceeds 16: alpha 16 is
// discarded and leaves the white background, while alpha 17 draws.
constexpr DWORD kAlphaReference = 16;
constexpr gfx::D3DCOLOR kWhite = gfx::D3DCOLOR_ARGB(255, 255, 255, 255);
// A quarter turn per picture; the last is three quarters, so the four show four different sides.
constexpr float kSideYaws[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};

gfx::Device* Device() {
    return GraphicsDevice::Instance()->GetDevice();
}

// Without engine services nothing is logged; the name is passed only when given, so the
// one-argument LogError is used otherwise.
void LogError(const char* message, const char* name = nullptr) {
    EngineServices* services = Services();
    if (!services) return;
    if (name) services->LogError(message, name);
    else services->LogError(message);
}

// The user of a content tool sees these failures at once; the log keeps them.
void ShowFailure(const char* message, const char* text) {
    LogError(message, text);
    os::MessageBox(nullptr, text, nullptr, os::MB_OK);
}

void ClearTarget(gfx::Device& device) {
    // Colour to white, depth to 1 and stencil to 0, so every picture starts from an empty white
    // target.
    device.Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER | gfx::D3DCLEAR_STENCIL, kWhite, 1.0f, 0);
}

// Stops at the first NaN or infinity: {1, INFINITY, 2} returns false at the second value.
bool AllFinite(std::initializer_list<float> values) {
    for (float value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

// The program folder + name, or null (logged) when it does not fit.
const char* PicturePath(const char* name) {
    EngineServices* services = Services();
    // No services gives a null path too, and it is logged the same way.
    const char* path = services ? services->ProgramPath("", name) : nullptr;
    if (!path) LogError("Content Render Path Refused:", name);
    return path;
}

// The target made and begun, the device in a scene; null (shown) when the target cannot be made.
gfx::Device* BeginTarget(RenderTarget& target, unsigned size) {
    gfx::Device* device = Device();
    // A missing device and a target that cannot be made report the same failure; no scene has
    // begun yet, so nothing needs ending.
    if (!device || !target.Create(size, size, gfx::D3DFMT_A8R8G8B8, 1)) {
        ShowFailure("Content Render Failed:", "No RT");
        return nullptr;
    }
    device->BeginScene();
    target.Begin();
    ClearTarget(*device);
    return device;
}

// A picture that cannot be saved is logged with its path, and shown when asked.
bool SavePicture(RenderTarget& target, const char* name, bool show) {
    const char* path = PicturePath(name);
    // A refused path was already logged by PicturePath and is never shown, even when show is true.
    if (!path) return false;
    if (SUCCEEDED(gfx::SaveTextureToFile(path, gfx::D3DXIFF_BMP, target.GetTexture(), nullptr))) return true;
    // RenderTopView passes true; RenderSideViews passes false, so its up to four failures only
    // reach the log.
    if (show) ShowFailure("Could Not Save Picture:", path);
    else LogError("Could Not Save Picture:", path);
    return false;
}

}  // namespace

ContentRenders::ContentRenders(RenderResources& resources, TextureLoader& textures, ModelLoader& models,
                               const MaterialsManager& materials)
    : resources(resources), textureLoader(textures), modelLoader(models), materials(materials) {}

void ContentRenders::DrawModel(int index, bool textured) {
    Model* model = modelLoader.GetModelEntry(index);
    gfx::Device* device = Device();
    if (!model || !device) return;
    gfx::PMesh* progressive = model->GetProgressiveMesh();
    // The picture shows the whole model, whatever detail the last frame's distance gave it.
    if (progressive) progressive->SetNumFaces(progressive->GetMaxFaces());
    for (DWORD s = 0; s < model->materialCount; ++s) {
        if (textured) {
            // textureIndices[s] selects the subset's texture; an absent entry, or one without
            // textures, binds null so the subset does not inherit the previous subset's texture.
            Texture* entry = textureLoader.GetTextureEntry(model->textureIndices[s]);
            device->SetTexture(0, entry && entry->textures ? entry->textures->texture : nullptr);
        }
        // The progressive mesh is preferred; a model with neither mesh draws nothing.
        if (progressive) progressive->DrawSubset(s);
        else if (model->GetMesh()) model->GetMesh()->DrawSubset(s);
    }
}

bool ContentRenders::RenderTopView(const TopView& view, const WorldManager* world,
                                   std::span<const ContentForest> forests) {
    // The near plane is checked only through the negated comparison, which also refuses a NaN near
    // plane because every comparison with NaN is false; near 1 with far 1 is refused.
    if (!AllFinite({view.eye.x, view.eye.y, view.eye.z, view.width, view.height, view.farPlane}) ||
        view.width <= 0.0f || view.height <= 0.0f || !(view.farPlane > view.nearPlane)) {
        LogError("Top View Refused: Size Not Above 0 Or Far Plane Not Beyond Near Plane.");
        return false;
    }
    // The target lives only for this call; when BeginTarget fails, RestorePrimarySurfaces is
    // skipped.
    RenderTarget target;
    gfx::Device* device = BeginTarget(target, kTopViewSize);
    if (!device) return false;

    gfx::Matrix projection, viewMatrix;
    const gfx::Vector3 up(0.0f, 1.0f, 0.0f);
    // The view covers width x height world units on the 1024-texel square: a width of 2048 gives
    // two world units per texel across.
    gfx::MatrixOrthoLH(&projection, view.width, view.height, view.nearPlane, view.farPlane);
    gfx::MatrixLookAtLH(&viewMatrix, &view.eye, &view.at, &up);
    device->SetTransform(gfx::D3DTS_PROJECTION, &projection);
    device->SetTransform(gfx::D3DTS_VIEW, &viewMatrix);

    device->SetMaterial(&materials.Get(kObjectMaterial));
    if (world) {
        for (const WorldGroup& group : world->groups) {
            for (const WorldObject& object : group.objects) {
                if (object.model == -1) continue;  // its model failed: nothing to draw
                device->SetTransform(gfx::D3DTS_WORLD, &object.world);
                DrawModel(object.model, true);
            }
        }
    }
    device->SetMaterial(&materials.Get(kTreeMaterial));
    // Trees are drawn untextured, so stage 0 is cleared here and DrawModel leaves it alone.
    device->SetTexture(0, nullptr);
    for (const ContentForest& forest : forests) {
        // A treeCount of 0 or below draws no trees for that forest.
        for (int t = 0; t < forest.treeCount; ++t) {
            device->SetTransform(gfx::D3DTS_WORLD, &forest.trees[t]);
            DrawModel(forest.nearModel, false);
        }
    }
    device->EndScene();

    const bool saved = SavePicture(target, kTopViewFile, true);
    resources.RestorePrimarySurfaces();
    return saved;
}

bool ContentRenders::RenderSideViews(Camera& camera, float lookHeight, float distance, int model) {
    // At distance 0 the look-at point lies straight above or below the eye, along the up vector,
    // or on the eye itself, and the model would stand at the eye.
    if (!AllFinite({lookHeight, distance}) || distance == 0.0f) {
        LogError("Side Views Refused: Distance 0 Or Not A Number.");
        return false;
    }
    // An unknown model fails before any target is made and is not logged.
    if (!modelLoader.GetModelEntry(model)) return false;
    RenderTarget target;
    gfx::Device* device = BeginTarget(target, kSideViewSize);
    if (!device) return false;

    // The camera's eye stays at (0, lookHeight, 0) after the call; only its projection is used
    // here, and the view is built below from the origin.
    camera.SetEye(0.0f, lookHeight, 0.0f);
    device->SetTransform(gfx::D3DTS_PROJECTION, &camera.projection);
    gfx::Matrix viewMatrix;
    const gfx::Vector3 eye(0.0f, 0.0f, 0.0f), at(0.0f, lookHeight, distance), up(0.0f, 1.0f, 0.0f);
    gfx::MatrixLookAtLH(&viewMatrix, &eye, &at, &up);
    device->SetTransform(gfx::D3DTS_VIEW, &viewMatrix);
    // Texels at or below the alpha reference are skipped, so cut-out parts show the white clear
    // colour.
    device->SetRenderState(gfx::D3DRS_ALPHAREF, kAlphaReference);
    device->SetRenderState(gfx::D3DRS_ALPHAFUNC, gfx::D3DCMP_GREATER);
    device->SetRenderState(gfx::D3DRS_ALPHATESTENABLE, TRUE);
    // White ambient light gives the side material's ambient colour its full strength.
    device->SetRenderState(gfx::D3DRS_AMBIENT, kWhite);
    device->SetMaterial(&materials.Get(kSideMaterial));

    bool allSaved = true;
    for (int k = 0; k < 4; ++k) {
        // The first picture uses the scene that BeginTarget began and cleared; each later one
        // begins and clears its own.
        if (k > 0) {
            device->BeginScene();
            ClearTarget(*device);
        }
        gfx::Matrix world;
        gfx::MatrixRotationY(&world, kSideYaws[k]);
        // The rotation about y is kept and the translation row is set to (0, 0, distance), so the
        // model turns in place and then stands at the distance; k = 1 turns it 1.5707964 radians.
        world._41 = 0.0f;
        world._42 = 0.0f;
        world._43 = distance;
        device->SetTransform(gfx::D3DTS_WORLD, &world);
        DrawModel(model, true);
        device->EndScene();
        // SavePicture is called before the && so that a failed picture does not stop the later
        // ones from being saved, while any one failure still makes the result false.
        allSaved = SavePicture(target, kSideViewFiles[k], false) && allSaved;
    }
    resources.RestorePrimarySurfaces();
    return allSaved;
}
