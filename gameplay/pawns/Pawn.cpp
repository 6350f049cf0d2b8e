/*
 * Builds a pawn from a skinned model, a plain copy of its mesh used only for bounds and a clone of
 * the model's animation controller, registers its order script as a named global, and drives it
 * each frame. LoadModel must run before AddAnimations, which needs the render resources it stores
 * and the cloned controller. Update advances the animation, senses the player, runs the script,
 * integrates the actor and sets it on the ground, then moves the bounds and model to the actor's
 * world matrix. FreeMembers undoes a load and clears the loaded flags that the other methods
 * check.
 */
#include "gameplay/pawns/Pawn.h"

#include <algorithm>
#include <cstring>

#include "engine/core/RandomRange.h"
#include "engine/core/Services.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/script/ScriptLoading.h"
#include "world/terrain/GroundHeight.h"
#include "platform/os/files.h"
#include "world/models/MeshBounds.h"

namespace {

// models/ + file (media-logged) copied out of the shared path buffer, which the model's texture
// loads reuse; false for a name that would leave models/ or a path that does not fit.
bool ModelPath(const char* file, char (&out)[kPathSize]) {
    if (!file || std::strlen(file) >= sizeof out || !os::IsSafeRelativeName(file)) return false;
    const char* path = Services()->ContentPath(folder::kModels, file);
    if (!path || std::strlen(path) >= sizeof out) return false;
    std::strcpy(out, path);
    return true;
}

// Passed to LoadScriptObject so every pawn script is made as a PawnScript, the type NameIsFree
// later recognises.
ScriptObject* MakePawnScript(const char* path) { return new PawnScript(path); }

// A global of that name that is no pawn's script (the game's, the menu's, the interpreter itself)
// stays; a pawn's of an earlier pawn of the name is replaced.
bool NameIsFree(const char* name) {
    skValue global;
    // A null name, or a name with no global, counts as free.
    if (!name || !Services()->interpreter.findGlobal(name, global)) return true;
    return global.type() == skValue::T_Object && dynamic_cast<PawnScript*>(global.obj()) != nullptr;
}

}  // namespace

// One RGBA row per cloth colour; the constructor picks a row at random.
const float Pawn::kClothPalette[kClothColours][4] = {
    {0.9686f, 0.4509f, 0.1254f, 1.0f}, {0.2392f, 0.2941f, 0.4313f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
    {0.5125f, 0.549f, 0.4431f, 1.0f},  {0.4431f, 0.5125f, 0.549f, 1.0f},  {0.549f, 0.4431f, 0.4549f, 1.0f},
    {0.2392f, 0.4313f, 0.3176f, 1.0f},
};

Pawn::Pawn() : Actor(0, 0, "./", 1) {
    // The random float is truncated, so 3.7 picks row 3; the clamp keeps any value of 7 or more on
    // the last row.
    const int colour = std::clamp(static_cast<int>(RandomRange(0.0f, 6.2f)), 0, kClothColours - 1);
    std::copy(std::begin(kClothPalette[colour]), std::end(kClothPalette[colour]), clothColour);
}

Pawn::~Pawn() { FreeMembers(); }

// In the order hit record, AI, model, script, tracks: the tracks' controller outlives the model
// it was cloned from without touching its frames.
void Pawn::FreeMembers() {
    ai.reset();
    model.reset();
    script.reset();
    tracks.reset();
    // Clearing the flags stops Render, AddAnimations and Update from reaching the freed members.
    modelLoaded = scriptLoaded = false;
}

bool Pawn::LoadModel(const char* modelFile, const char* scriptFile, const char* name, const char* order,
                     gfx::Matrix world, RenderResources& renderResources, TextureLoader& textureLoader) {
    resources = &renderResources;
    textures = &textureLoader;
    placement = world;
    SetPositionVector(gfx::Vector3(world._41, world._42, world._43));
    SetPushScale(1.0f);
    // The script loads before the model, so a model that fails later still frees this script
    // through FreeMembers.
    scriptLoaded = LoadScript(scriptFile, name, order);

    // Made before the load is tested; a failed load frees both through FreeMembers.
    model = std::make_unique<AnimatedMesh>(renderResources, textureLoader);
    ai = std::make_unique<PawnAI>();
    char path[kPathSize];
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    // A refused path short-circuits the model load, and a false result skips the plain mesh load
    // below.
    modelLoaded = ModelPath(modelFile, path) && model->Load(path);

    gfx::Mesh* plain = nullptr;
    gfx::DataBuffer* materials = nullptr;
    DWORD materialCount = 0;
    if (modelLoaded && SUCCEEDED(gfx::LoadMeshFromX(path, gfx::D3DXMESH_MANAGED, device, nullptr, &materials, nullptr,
                                                    &materialCount, &plain))) {
        // The plain mesh is loaded only to compute the bounds, then released at once along with
        // its materials buffer.
        ComputeMeshBounds(plain, &bounds);
        boundsReach = BoxReach{};
        plain->Release();
        gfx::SafeRelease(materials);
        tracks = std::make_unique<AnimationTracks>();
        gfx::AnimationController* loaded = model->GetController();
        // Each capacity is ten times the loaded controller's, so a model with 2 animation sets
        // leaves room for 20, which is what lets AddAnimations register further sets.
        loaded->CloneAnimationController(loaded->GetMaxNumAnimationOutputs() * 10, loaded->GetMaxNumAnimationSets() * 10,
                                         loaded->GetMaxNumTracks() * 10, loaded->GetMaxNumEvents() * 10,
                                         &tracks->controller);
    }
    // tracks is null when the model or plain mesh failed; its controller is null when cloning
    // failed.
    if (!tracks || !tracks->controller) {
        FreeMembers();
        return false;
    }
    modelLoaded = true;
    // No track plays until a script command enables one.
    tracks->DisableAllTracks();
    // With dt 0 nothing moves and the damping factor is 1; the call only builds the world matrix
    // from the position set above, so UpdateModel can place the bounds and the model.
    Actor::Update(0.0f, 1);
    UpdateModel();
    return true;
}

bool Pawn::LoadScript(const char* scriptFile, const char* name, const char* order) {
    // Reset first, so a refused name or a failed load leaves the pawn without a script.
    script.reset();
    // A name refused here leaves scriptLoaded false, and the pawn still loads its model.
    if (!NameIsFree(name)) {
        Services()->LogError("Pawn Name Taken:", name);
        Services()->LogError("Could Not Load Script:", name);
        return false;
    }
    script.reset(LoadScriptObject(scriptFile, name, order, MakePawnScript));
    // A failed load adds no global.
    if (!script) return false;
    Services()->interpreter.addGlobal(name, skValue(script.get(), false));
    return true;
}

bool Pawn::AddAnimations(const char* file, int track) {
    // modelLoaded implies tracks and a controller, since LoadModel sets it only after checking
    // both and FreeMembers clears it.
    if (!modelLoaded || !resources || !textures || track < 0) return false;
    char path[kPathSize];
    if (!ModelPath(file, path)) return false;
    // A temporary mesh that loads only the hierarchy, to take its first animation set; it is
    // destroyed on return.
    AnimatedMesh lender(*resources, *textures);
    gfx::AnimationSet* set = nullptr;
    if (!lender.LoadHierarchy(path) || FAILED(lender.GetController()->GetAnimationSet(0, &set))) return false;
    gfx::AnimationController* controller = tracks->controller;
    bool added = SUCCEEDED(controller->RegisterAnimationSet(set));
    // If the set cannot be put on the track, it is unregistered again, so a failed call leaves the
    // controller as it was.
    if (added && FAILED(controller->SetTrackAnimationSet(static_cast<UINT>(track), set))) {
        controller->UnregisterAnimationSet(set);
        added = false;
    }
    // Releases the reference GetAnimationSet returned, on both the success and the failure path.
    set->Release();
    return added;
}

void Pawn::Update(const PawnFrame& frame) {
    // An inactive pawn neither animates nor moves; its model stays where the last update left it.
    if (!active) return;
    if (tracks && tracks->controller) tracks->controller->AdvanceTime(frame.averageTick, nullptr);
    // Runs only after CreateAI has set aiOn, and senses from the world matrix of the previous
    // update.
    if (aiOn && ai) ai->Update(*this, seenByPlayer, frame.player, frame.points);
    if (scriptLoaded) {
        // A script that asks to be removed deactivates the pawn for good, since inactive pawns
        // return above before reaching the script again.
        if (script->GetRemove()) {
            scriptLoaded = false;
            active = false;
            script->Unregister();
        } else {
            script->RunOrder();
        }
    }
    Actor::Update(frame.averageTick, 1);
    StopMotion();
    // The ground height is applied after the move; a flying pawn, or a level without ground, keeps
    // the y its velocity gave.
    if (!flying && frame.ground) {
        const gfx::Vector3 at = GetPosition();
        SetPosition(at.x, frame.ground->FirstTerrainHeight(at.x, at.z), at.z);
    }
    UpdateModel();
}

// The world matrix of the last actor update: a height set by the ground shows from the next one.
void Pawn::UpdateModel() {
    bounds.Transform(GetWorldMatrix());
    boundsReach = BoxReach::Of(bounds.worldCorners);
    if (modelLoaded) model->Update(GetWorldMatrix());
}

void Pawn::Render(int pass) {
    // Skipped for a hidden pawn or one whose load failed.
    if (visible && modelLoaded) model->Render(pass);
}

void Pawn::FillEffectInput(EffectPawnInput& input) const {
    input.position = GetPosition();
    input.boundingRadius = bounds.radius;
    // Four floats, RGBA, copied from the colour chosen at construction.
    std::copy(std::begin(clothColour), std::end(clothColour), input.clothColour);
}
