// The animated model of one pawn: an X-file frame hierarchy with its animation controller, whose
// meshes are skinned (indexed, blended, drawn through a palette of up to 64 bones per combination)
// or rigid (bump-mapped). Each update carries the frames by the pawn's world matrix, works out
// every bone's skin matrix and moves the bounding volumes: one per bone of the first skinned mesh,
// or one per mesh when the model has no skinned mesh. Draws in the colour pass (pawn effect) or
// the shadow pass (shadow-map effect), answers hit tests against the volumes and the script's
// questions about frames and bones.
//
// - A skin bone that names no frame is logged ("Bone Without Frame:") and follows its mesh's
//   frame; it has no volume. Volumes never computed are never hit.
// - Bone volumes hold, in bind pose, the vertices each bone moves after the cut to four bones.
// - Every container of a frame is drawn; combination c takes the material its faces carry.
// - Walks over frames never recurse along sibling chains.
#pragma once

#include <vector>

#include "platform/gfx/animation_controller.h"
#include "platform/gfx/math.h"
#include "world/animation/MeshFrame.h"
#include "world/models/BoundingVolume.h"

class Effect;
class RenderResources;
class TextureLoader;

class AnimatedMesh {
public:
    AnimatedMesh(RenderResources& resources, TextureLoader& textures);
    virtual ~AnimatedMesh();
    AnimatedMesh(const AnimatedMesh&) = delete;
    AnimatedMesh& operator=(const AnimatedMesh&) = delete;

    // Loads the hierarchy and controller (full path); false without a controller. Every track of
    // the controller is disabled, the frames set up and the volumes computed.
    bool Load(const char* path);
    // The hierarchy and controller only (to borrow another file's animation sets); true when a
    // controller came back.
    bool LoadHierarchy(const char* path);

    // Frame matrices from world, the bones' skin matrices and the volumes.
    void Update(const gfx::Matrix& world);
    // Pass 0: colour through the pawn effect; pass 1: the shadow-map effect. The caller has begun
    // the effect's pass.
    void Render(int pass);

    // The lowest-numbered volume that a sphere of radius 4 around point meets, into volume.
    bool HitTest(const gfx::Vector3& point, int* volume) const;

    // The named frame's combined matrix, or the root's when no frame has the name.
    gfx::Matrix GetFrameMatrix(const char* name) const;
    gfx::Vector3 GetFramePosition(const char* name) const;
    // The named frame's local matrix := its loaded local matrix x m, until the animation writes it.
    void SetFrameMatrix(const gfx::Matrix& m, const char* name);
    // The translation of bone i's skin matrix of the last update; (0, 0, 0) outside 0..maxBones - 1.
    gfx::Vector3 GetBonePosition(int i) const;
    // Depth first from frame: the frame, its siblings' search, then its first child's.
    static MeshFrame* FindFrame(MeshFrame* frame, const char* name);
    // Multiplies palette entry i by m in place (until the next update).
    void MultiplyPaletteEntry(int i, const gfx::Matrix& m);

    gfx::AnimationController* GetController() const { return controller; }
    MeshFrame* GetRoot() const { return root; }
    int GetMeshCount() const { return meshCount; }
    int GetMaxBones() const { return maxBones; }
    int GetVolumeCount() const { return static_cast<int>(volumes.size()); }
    // Null for an index outside the volumes or a volume never computed.
    const BoundingVolume* GetVolume(int i) const;

private:
    struct FrameLink {
        MeshFrame* frame;
        const gfx::Matrix* parent;  // the parent's combined; null for the top level (the world)
    };
    struct FrameMesh {
        MeshFrame* frame;
        MeshContainer* container;
    };

    void Release();
    void SetupFrames();
    void ComputeBoneBounds();
    void ComputeMeshVolumes();
    void ComputeBoneVolumes(MeshContainer& skinned);
    void UpdateFrameMatrices(const gfx::Matrix& world);
    void UpdateSkinMatrices();
    void UpdateBounds();
    void RenderSkinned(const FrameMesh& mesh, int pass, Effect* effect);
    void RenderRigid(const FrameMesh& mesh, int pass, Effect* effect);
    void BindMaterial(Effect* effect, const Model& holder, DWORD material);

    RenderResources& resources;
    TextureLoader& textures;

    gfx::AnimationController* controller = nullptr;
    int meshCount = 0;
    int volumeBones = 0;
    std::vector<gfx::Matrix> palette;  // maxBones entries: skin matrices, the first skinned mesh's first
    int maxBones = 0;
    MeshFrame* root = nullptr;
    std::vector<BoundingVolume> volumes;
    std::vector<bool> volumeComputed;
    std::vector<MeshFrame*> volumeFrames;  // per mesh volume: the frame that carries it

    std::vector<FrameLink> frames;  // walk order: a frame, its siblings' walk, then its child's
    std::vector<FrameMesh> meshes;  // every container, in walk order
    MeshContainer* firstSkinned = nullptr;
};
