// An animated character of the level: an actor with its own skinned model, animation tracks (a
// clone of the model's controller), order script and sensing AI. Once a game frame the owner
// updates it (animation, AI, script, motion, standing on the ground, model), draws it when it is
// visible, and scripts read and write its flags. Pawns live in the level's pawn array.
//
// - A pawn whose model or controller fails frees its model, tracks, AI and script (and the
//   script's global) at once.
// - A pawn's name that already names a global other than a pawn's script (the game's, the menu's,
//   "Interpreter") is refused: the pawn loads without a script.
// - At load the world matrix is built and the model updated, so an inactive pawn stands where it
//   was placed and the AI's first sight test looks ahead of it.
#pragma once

#include <memory>

#include "engine/render/EffectInputs.h"
#include "engine/script/ScriptObject.h"
#include "gameplay/actor/Actor.h"
#include "gameplay/actor/HitInfo.h"
#include "gameplay/pawns/PawnAI.h"
#include "platform/gfx/math.h"
#include "world/animation/AnimatedMesh.h"
#include "world/animation/AnimationTracks.h"
#include "world/models/BoxReach.h"

class GroundHeight;
class PointManager;
class RenderResources;
class TextureLoader;

// A pawn's script: a script object that the pawns know as one of theirs.
class PawnScript final : public ScriptObject {
public:
    explicit PawnScript(const char* path) : ScriptObject(path) {}
};

// What one pawn update reads of its level: the player (null without one), the ground (null
// without a terrain), the points and the averaged frame time.
struct PawnFrame {
    const Actor* player = nullptr;
    GroundHeight* ground = nullptr;
    const PointManager* points = nullptr;
    float averageTick = 0.0f;
};

class Pawn : public Actor {
public:
    static constexpr int kClothColours = 7;
    static const float kClothPalette[kClothColours][4];

    Pawn();
    ~Pawn() override;

    // Loads the pawn from models/ + modelFile with scripts/ + scriptFile registered as the global
    // name, starting at order; placed at world's translation (its rotation is kept in placement).
    bool LoadModel(const char* modelFile, const char* scriptFile, const char* name, const char* order,
                   gfx::Matrix world, RenderResources& resources, TextureLoader& textures);
    bool LoadScript(const char* scriptFile, const char* name, const char* order);
    // Puts the first animation set of models/ + file on the track of this pawn's controller.
    bool AddAnimations(const char* file, int track);

    void Update(const PawnFrame& frame);
    // Pass 0: colour; pass 1: shadow. Only when visible.
    void Render(int pass);
    // What the effects read of this pawn.
    void FillEffectInput(EffectPawnInput& input) const;

    ScriptObject* GetScript() const { return script.get(); }
    AnimationTracks* GetTracks() const { return tracks.get(); }
    AnimatedMesh* GetModel() const { return model.get(); }
    PawnAI* GetAI() const { return ai.get(); }
    bool IsModelLoaded() const { return modelLoaded; }
    const gfx::Matrix& GetPlacement() const { return placement; }
    const float* GetClothColour() const { return clothColour; }

    bool visible = true;
    bool active = true;
    bool scriptLoaded = false;
    float faceYawOffset = 0.0f;
    bool seenByPlayer = false;
    bool aiOn = false;
    int hitEffect = -1;
    bool collide = true;
    bool flying = false;
    HitInfo lastHit;
    // The bounds' world corners as the shots' pre-check sees them, refreshed with them.
    BoxReach boundsReach;

private:
    using Actor::Update;  // a pawn moves only through its own update
    void FreeMembers();
    void UpdateModel();

    std::unique_ptr<ScriptObject> script;
    std::unique_ptr<AnimationTracks> tracks;
    std::unique_ptr<AnimatedMesh> model;
    std::unique_ptr<PawnAI> ai;
    bool modelLoaded = false;
    gfx::Matrix placement{};
    float clothColour[4] = {};
    RenderResources* resources = nullptr;
    TextureLoader* textures = nullptr;
};
