/*
 * Loads a skinned or rigid frame hierarchy from an X file and keeps it posed, bounded and drawn.
 * Load builds the tree, disables every animation track, flattens the tree into frames with parent
 * links and into mesh containers, sizes a bone palette and computes bind-pose bounding volumes,
 * one per bone when any mesh is skinned, otherwise one per mesh container. Update must run before
 * Render and HitTest: it composes frame matrices, then skin matrices and the palette, then moves
 * the volumes into world space. Pass 0 draws with the pawn effect and materials; any other pass
 * uses the shadow-map effect.
 */
#include "world/animation/AnimatedMesh.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/Services.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"
#include "platform/gfx/skin_info.h"
#include "world/animation/MeshHierarchyAllocator.h"
#include "world/models/SphereTests.h"
#include "world/textures/Texture.h"
#include "world/textures/TextureLoader.h"

namespace {

// Radius of the sphere HitTest places at the tested point.
constexpr float kHitRadius = 4.0f;

// Offsets in the indexed, blended layout.
constexpr size_t kWeightsOffset = 12;
// Position takes bytes 0 to 11 and three float weights bytes 12 to 23, so the four one-byte
// palette slots start at 24; the fourth weight is implied.
constexpr size_t kSlotsOffset = 24;

gfx::Matrix Identity() {
    gfx::Matrix m;
    gfx::MatrixIdentity(&m);
    return m;
}

gfx::Vector3 Translation(const gfx::Matrix& m) { return gfx::Vector3(m._41, m._42, m._43); }

// Zero positions or a failed bound computation return false and leave the volume unmarked; on
// success the identity transform makes the world fields copies of the local ones.
bool BoundsOfPositions(const gfx::Vector3* first, DWORD count, DWORD stride, BoundingVolume& volume) {
    if (count == 0 ||
        FAILED(gfx::ComputeBoundingBox(first, count, stride, &volume.localMin, &volume.localMax)) ||
        FAILED(gfx::ComputeBoundingSphere(first, count, stride, &volume.localCentre, &volume.radius)))
        return false;
    volume.SetLocalCorners();
    volume.Transform(Identity());
    return true;
}

// Null-safe: a missing entry or Textures record gives null, as does BumpOf below.
gfx::BaseTexture* ColourOf(const Texture* entry) {
    return entry && entry->textures ? entry->textures->texture : nullptr;
}

gfx::BaseTexture* BumpOf(const Texture* entry) {
    return entry && entry->textures ? entry->textures->bumpTexture : nullptr;
}

}  // namespace

AnimatedMesh::AnimatedMesh(RenderResources& resources, TextureLoader& textures)
    : resources(resources), textures(textures) {}

AnimatedMesh::~AnimatedMesh() { Release(); }

// The tree is destroyed through an allocator on the same texture loader, and every derived array
// and count is reset, so Release may run repeatedly and before each load.
void AnimatedMesh::Release() {
    if (root) {
        MeshHierarchyAllocator allocator(textures);
        gfx::FrameDestroy(root, &allocator);
        root = nullptr;
    }
    gfx::SafeRelease(controller);
    frames.clear();
    meshes.clear();
    firstSkinned = nullptr;
    palette.clear();
    volumes.clear();
    volumeComputed.clear();
    volumeFrames.clear();
    meshCount = volumeBones = maxBones = 0;
}

bool AnimatedMesh::LoadHierarchy(const char* path) {
    // Releasing first means a failed load leaves nothing of the previous mesh.
    Release();
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!path || !device) return false;
    MeshHierarchyAllocator allocator(textures, path);
    gfx::Frame* loaded = nullptr;
    const HRESULT hr = gfx::LoadMeshHierarchyFromX(path, gfx::D3DXMESH_MANAGED, device, &allocator, nullptr, &loaded,
                                                   &controller);
    root = static_cast<MeshFrame*>(loaded);
    // A file that yields a tree but no animation controller still fails; root is kept either way,
    // so the next Release frees it.
    return SUCCEEDED(hr) && controller;
}

bool AnimatedMesh::Load(const char* path) {
    if (!LoadHierarchy(path)) return false;
    // With every track disabled, no track moves the loaded pose.
    for (UINT track = 0; track < controller->GetMaxNumTracks(); ++track) controller->SetTrackEnable(track, FALSE);
    SetupFrames();
    palette.assign(static_cast<size_t>(maxBones), Identity());
    volumeBones = maxBones;
    // A skinned model with 30 bones gets 30 volumes; a rigid model with 3 containers gets 3.
    const size_t volumeCount = static_cast<size_t>(volumeBones > 0 ? volumeBones : meshCount);
    volumes.assign(volumeCount, BoundingVolume{});
    volumeComputed.assign(volumeCount, false);
    volumeFrames.assign(volumeCount, nullptr);
    ComputeBoneBounds();
    return true;
}

// Walks the tree depth-first with an explicit stack; a frame is appended when popped and its
// children are pushed only then, so every parent precedes its children in frames, which
// UpdateFrameMatrices needs.
void AnimatedMesh::SetupFrames() {
    frames.clear();
    meshes.clear();
    firstSkinned = nullptr;
    meshCount = maxBones = 0;
    std::vector<FrameLink> pending;
    if (root) pending.push_back({root, nullptr});
    while (!pending.empty()) {
        const FrameLink link = pending.back();
        pending.pop_back();
        MeshFrame* frame = link.frame;
        frames.push_back(link);
        // savedLocal keeps the loaded local transform that SetFrameMatrix composes with.
        frame->savedLocal = frame->TransformationMatrix;
        frame->combined = frame->TransformationMatrix;
        for (gfx::MeshContainer* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
            auto* container = static_cast<MeshContainer*>(c);
            meshes.push_back({frame, container});
            ++meshCount;
            if (!container->IsConverted()) continue;
            if (!firstSkinned) firstSkinned = container;
            gfx::SkinInfo* skin = container->pSkinInfo;
            const DWORD bones = skin->GetNumBones();
            // Every bone first points at its owning frame's combined matrix, so a bone whose frame
            // is not found follows the mesh's frame and is marked without one.
            container->boneFrames.assign(bones, &frame->combined);
            container->boneHasFrame.assign(bones, false);
            container->boneMatrices.assign(bones, Identity());
            for (DWORD b = 0; b < bones; ++b) {
                auto* boneFrame = static_cast<MeshFrame*>(gfx::FrameFind(root, skin->GetBoneName(b)));
                if (!boneFrame) {
                    if (Services()) Services()->LogError("Bone Without Frame:", skin->GetBoneName(b));
                    continue;
                }
                container->boneFrames[b] = &boneFrame->combined;
                container->boneHasFrame[b] = true;
            }
            // maxBones is the largest bone count of any skinned container.
            maxBones = std::max(maxBones, static_cast<int>(bones));
        }
        if (frame->pFrameFirstChild)
            pending.push_back({static_cast<MeshFrame*>(frame->pFrameFirstChild), &frame->combined});
        // A child's parent is this frame; a sibling shares this frame's parent, null at the top,
        // where the world matrix is used.
        if (frame->pFrameSibling) pending.push_back({static_cast<MeshFrame*>(frame->pFrameSibling), link.parent});
    }
}

void AnimatedMesh::ComputeBoneBounds() {
    // Only firstSkinned gives bone volumes; other skinned meshes contribute none, and bone volumes
    // past its bone count stay uncomputed.
    if (volumeBones == 0) ComputeMeshVolumes();
    else if (firstSkinned) ComputeBoneVolumes(*firstSkinned);
}

void AnimatedMesh::ComputeMeshVolumes() {
    // Volume i pairs with meshes[i]; a mesh without geometry or a failed lock leaves its volume
    // uncomputed.
    for (size_t i = 0; i < meshes.size() && i < volumes.size(); ++i) {
        gfx::Mesh* mesh = meshes[i].container->MeshData.pMesh;
        volumeFrames[i] = meshes[i].frame;
        void* vertices = nullptr;
        if (!mesh || FAILED(mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &vertices))) continue;
        volumeComputed[i] = BoundsOfPositions(static_cast<const gfx::Vector3*>(vertices), mesh->GetNumVertices(),
                                              mesh->GetNumBytesPerVertex(), volumes[i]);
        mesh->UnlockVertexBuffer();
    }
}

// Each bone's volume holds the vertices whose kept influences name it, as the converted mesh
// stores them (bind pose, mesh space); the bone's skin matrix carries it into the world.
void AnimatedMesh::ComputeBoneVolumes(MeshContainer& skinned) {
    gfx::Mesh* mesh = skinned.MeshData.pMesh;
    gfx::SkinInfo* skin = skinned.pSkinInfo;
    const DWORD bones = skin->GetNumBones();
    std::vector<std::vector<gfx::Vector3>> positions(bones);
    const auto* combinations = static_cast<const gfx::BoneCombination*>(skinned.comboTable->GetBufferPointer());
    void* data = nullptr;
    if (FAILED(mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &data))) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const DWORD stride = mesh->GetNumBytesPerVertex();
    const DWORD vertexCount = mesh->GetNumVertices();
    for (DWORD c = 0; c < skinned.comboCount; ++c) {
        const gfx::BoneCombination& combination = combinations[c];
        // Clamps the combination's range to the vertices the mesh actually has.
        const DWORD end = std::min(vertexCount, combination.VertexStart + combination.VertexCount);
        for (DWORD v = combination.VertexStart; v < end; ++v) {
            const unsigned char* vertex = bytes + size_t{v} * stride;
            gfx::Vector3 position;
            float weights[4];
            std::memcpy(&position, vertex, sizeof position);
            std::memcpy(weights, vertex + kWeightsOffset, 3 * sizeof(float));
            // Weights 0.5, 0.3 and 0.1 imply a fourth of 0.1.
            weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
            for (int k = 0; k < 4; ++k) {
                const DWORD slot = vertex[kSlotsOffset + size_t(k)];
                // A zero, negative or NaN weight is skipped, as is a slot past the palette.
                if (!(weights[k] > 0.0f) || slot >= skinned.paletteSize) continue;
                // The slot indexes the combination's bone list, giving the skin's bone number.
                const DWORD bone = combination.BoneId[slot];
                if (bone < bones) positions[bone].push_back(position);
            }
        }
    }
    mesh->UnlockVertexBuffer();
    for (DWORD b = 0; b < bones && b < volumes.size(); ++b) {
        // Bones without a frame or without influences keep no volume.
        if (!skinned.boneHasFrame[b] || skin->GetNumBoneInfluences(b) == 0) continue;
        volumeComputed[b] = BoundsOfPositions(positions[b].data(), static_cast<DWORD>(positions[b].size()),
                                              sizeof(gfx::Vector3), volumes[b]);
    }
}

void AnimatedMesh::Update(const gfx::Matrix& world) {
    // Order matters: skin matrices read the frames' combined matrices, and the bounds read the
    // palette and those matrices.
    UpdateFrameMatrices(world);
    UpdateSkinMatrices();
    UpdateBounds();
}

void AnimatedMesh::UpdateFrameMatrices(const gfx::Matrix& world) {
    // Because parents come first in frames, each parent's combined matrix is current when its
    // children multiply by it.
    for (const FrameLink& link : frames)
        gfx::MatrixMultiply(&link.frame->combined, &link.frame->TransformationMatrix,
                            link.parent ? link.parent : &world);
}

void AnimatedMesh::UpdateSkinMatrices() {
    for (const FrameMesh& mesh : meshes) {
        MeshContainer& container = *mesh.container;
        if (!container.IsConverted()) continue;
        // The bone's offset matrix times its frame's combined matrix carries bind-pose mesh space
        // into the world.
        for (size_t b = 0; b < container.boneMatrices.size(); ++b)
            gfx::MatrixMultiply(&container.boneMatrices[b],
                                container.pSkinInfo->GetBoneOffsetMatrix(static_cast<DWORD>(b)),
                                container.boneFrames[b]);
    }
    // The first skinned mesh fills the palette, as it gives the volumes; an index past its bones
    // takes the bone of the first later skinned mesh that has one, so every bone follows its frame.
    size_t filled = 0;
    // With a palette of 30, a first mesh of 20 bones fills 0 to 19, a mesh of 15 is skipped since
    // its end is not past 20, and a later one of 30 fills 20 to 29.
    for (const FrameMesh& mesh : meshes) {
        const std::vector<gfx::Matrix>& bones = mesh.container->boneMatrices;
        const size_t end = std::min(palette.size(), bones.size());
        if (!mesh.container->IsConverted() || end <= filled) continue;
        std::copy(bones.begin() + static_cast<std::ptrdiff_t>(filled), bones.begin() + static_cast<std::ptrdiff_t>(end),
                  palette.begin() + static_cast<std::ptrdiff_t>(filled));
        filled = end;
    }
}

void AnimatedMesh::UpdateBounds() {
    for (size_t i = 0; i < volumes.size(); ++i) {
        if (!volumeComputed[i]) continue;
        // Rigid volumes follow their mesh's frame; bone volumes follow palette entry i.
        if (volumeBones == 0) volumes[i].Transform(volumeFrames[i]->combined);
        else volumes[i].Transform(palette[i]);
    }
}

void AnimatedMesh::Render(int pass) {
    // Without the needed effect nothing is drawn.
    Effect* effect = resources.GetEffect(pass == 0 ? resources.pawnEffect : resources.shadowMapEffect);
    if (!effect) return;
    for (const FrameMesh& mesh : meshes) {
        if (!mesh.container->MeshData.pMesh) continue;
        if (mesh.container->IsConverted()) RenderSkinned(mesh, pass, effect);
        else RenderRigid(mesh, pass, effect);
    }
}

void AnimatedMesh::RenderSkinned(const FrameMesh& mesh, int pass, Effect* effect) {
    MeshContainer& container = *mesh.container;
    const auto* combinations = static_cast<const gfx::BoneCombination*>(container.comboTable->GetBufferPointer());
    gfx::Matrix slots[kMaxPaletteBones];
    // Each combination is one subset; its bone list fills the slots, and an id outside the bone
    // matrices falls back to the mesh frame's matrix.
    for (DWORD c = 0; c < container.comboCount; ++c) {
        for (DWORD j = 0; j < container.paletteSize; ++j) {
            const DWORD bone = combinations[c].BoneId[j];
            slots[j] = bone < container.boneMatrices.size() ? container.boneMatrices[bone] : mesh.frame->combined;
        }
        if (pass == 0) {
            BindMaterial(effect, *container.materialHolder, combinations[c].AttribId);
            effect->SetPawnMatrices(mesh.frame->combined, slots, container.paletteSize);
        } else {
            effect->SetShadowMatrices(mesh.frame->combined, slots, container.paletteSize);
        }
        container.MeshData.pMesh->DrawSubset(c);
    }
}

void AnimatedMesh::RenderRigid(const FrameMesh& mesh, int pass, Effect* effect) {
    MeshContainer& container = *mesh.container;
    // Pass 0 sets the matrices once for all subsets; the shadow pass sets them again before each
    // subset.
    if (pass == 0) effect->SetPawnMatrices(mesh.frame->combined, nullptr, 0);
    for (DWORD i = 0; i < container.materialHolder->materialCount; ++i) {
        if (pass == 0) BindMaterial(effect, *container.materialHolder, i);
        else effect->SetShadowMatrices(mesh.frame->combined, nullptr, 0);
        container.MeshData.pMesh->DrawSubset(i);
    }
}

// A material without a lightmap clears the style map, so no other pawn's cloth mask shows on it.
void AnimatedMesh::BindMaterial(Effect* effect, const Model& holder, DWORD material) {
    // A material index past the holder's count binds nothing.
    if (material >= holder.materialCount) return;
    const int texture = holder.textureIndices[material];
    if (texture != -1) {
        const Texture* entry = textures.GetTextureEntry(texture);
        // Colour and normal maps are set only when the entry has a colour image; otherwise they
        // are left as they were.
        if (ColourOf(entry)) effect->SetColorAndBumpMaps(ColourOf(entry), BumpOf(entry));
    }
    const int lightmap = holder.lightmapIndices[material];
    effect->SetStyleMap(lightmap != -1 ? ColourOf(textures.GetTextureEntry(lightmap)) : nullptr);
}

// Returns the first computed volume whose world corners meet a sphere of kHitRadius around the
// point; *volume is written only on a hit, and the plane SphereInBox fills is not used here.
bool AnimatedMesh::HitTest(const gfx::Vector3& point, int* volume) const {
    for (size_t i = 0; i < volumes.size(); ++i) {
        gfx::Plane scratch{0.0f, 0.0f, 0.0f, 0.0f};
        if (volumeComputed[i] && SphereInBox(kHitRadius, point, volumes[i].worldCorners, &scratch)) {
            *volume = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

MeshFrame* AnimatedMesh::FindFrame(MeshFrame* frame, const char* name) {
    return static_cast<MeshFrame*>(gfx::FrameFind(frame, name));
}

gfx::Matrix AnimatedMesh::GetFrameMatrix(const char* name) const {
    const MeshFrame* frame = FindFrame(root, name);
    // An unknown name falls back to the root; with no tree the result is identity.
    if (!frame) frame = root;
    return frame ? frame->combined : Identity();
}

gfx::Vector3 AnimatedMesh::GetFramePosition(const char* name) const { return Translation(GetFrameMatrix(name)); }

void AnimatedMesh::SetFrameMatrix(const gfx::Matrix& m, const char* name) {
    MeshFrame* frame = FindFrame(root, name);
    // The new local matrix is savedLocal times m, so calls replace rather than accumulate; it
    // shows at the next Update.
    if (frame) gfx::MatrixMultiply(&frame->TransformationMatrix, &frame->savedLocal, &m);
}

gfx::Vector3 AnimatedMesh::GetBonePosition(int i) const {
    // An index outside the palette gives the origin.
    if (i < 0 || i >= maxBones) return gfx::Vector3(0.0f, 0.0f, 0.0f);
    return Translation(palette[static_cast<size_t>(i)]);
}

void AnimatedMesh::MultiplyPaletteEntry(int i, const gfx::Matrix& m) {
    // The change lasts only until the next UpdateSkinMatrices rewrites the palette.
    if (i >= 0 && i < maxBones) palette[static_cast<size_t>(i)] *= m;
}

const BoundingVolume* AnimatedMesh::GetVolume(int i) const {
    // Null for an index out of range or a volume that was never computed.
    if (i < 0 || i >= GetVolumeCount() || !volumeComputed[static_cast<size_t>(i)]) return nullptr;
    return &volumes[static_cast<size_t>(i)];
}
