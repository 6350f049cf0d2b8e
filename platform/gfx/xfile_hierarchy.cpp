// Frames, containers and the controller of an X file.
#include "platform/gfx/xfile_hierarchy.h"

#include <algorithm>
#include <cstdio>

#include "platform/gfx/hierarchy_life.h"
#include "platform/gfx/mesh_layout.h"

namespace gfx {
namespace {

// The tick rate given to animation sets when the file states none, or states zero.
constexpr double kDefaultTicksPerSecond = 4800.0;

// Turns an XFile into the allocator's frames and mesh containers. Each object is hung in the tree
// before anything else is built. On any failure, FrameDestroy on the root therefore frees
// everything made so far.
class Builder {
public:
    Builder(AllocateHierarchy* alloc, const MeshContainerMaker& makeContainer)
        : alloc_(alloc), makeContainer_(makeContainer) {}

    // Creates a frame and hangs it at slot at once, so that a later failure destroys it too.
    HRESULT NewFrame(const std::string& name, const Matrix& matrix, Frame** slot, Frame** made) {
        Frame* frame = nullptr;
        // An empty name is passed as null.
        const HRESULT hr = alloc_->CreateFrame(name.empty() ? nullptr : name.c_str(), &frame);
        if (FAILED(hr)) return hr;
        // An allocator that reports success but gives no frame is treated as a failure.
        if (!frame) return E_FAIL;
        frame->TransformationMatrix = matrix;
        // The links are cleared so that destroying a partly built tree never follows pointers the
        // allocator left set.
        frame->pMeshContainer = nullptr;
        frame->pFrameSibling = nullptr;
        frame->pFrameFirstChild = nullptr;
        *slot = frame;
        *made = frame;
        return D3D_OK;
    }

    // Chains the meshes' containers under frame in order, starting at its first slot. A mesh for
    // which the maker gives no container is skipped, so the chain may be shorter than count.
    HRESULT Containers(Frame* frame, const XMesh* meshes, size_t count) {
        MeshContainer** slot = &frame->pMeshContainer;
        for (size_t i = 0; i < count; ++i) {
            MeshContainer* container = nullptr;
            const HRESULT hr = makeContainer_(meshes[i], &container);
            if (FAILED(hr)) return hr;
            if (!container) continue;
            container->pNextMeshContainer = nullptr;
            *slot = container;
            slot = &container->pNextMeshContainer;
        }
        return D3D_OK;
    }

    // A chain of sibling frames from the file, hung at slot; depth is bounded by the reader.
    HRESULT Chain(const std::vector<XFrame>& frames, Frame** slot) {
        for (const XFrame& x : frames) {
            Frame* frame = nullptr;
            HRESULT hr = NewFrame(x.name, x.transform, slot, &frame);
            if (SUCCEEDED(hr)) hr = Containers(frame, x.meshes.data(), x.meshes.size());
            if (SUCCEEDED(hr)) hr = Chain(x.children, &frame->pFrameFirstChild);
            if (FAILED(hr)) return hr;
            // The next frame from the file becomes this frame's sibling, which keeps file order.
            slot = &frame->pFrameSibling;
        }
        return D3D_OK;
    }

    // Meshes outside any frame each get a nameless frame with an identity transform, placed before
    // the file's frames. For example, two loose meshes and one frame give the root, its sibling,
    // and then the file's frame.
    HRESULT Build(const XFile& file, Frame** root) {
        Frame** slot = root;
        Matrix identity;
        MatrixIdentity(&identity);
        for (const XMesh& mesh : file.meshes) {
            Frame* frame = nullptr;
            HRESULT hr = NewFrame({}, identity, slot, &frame);
            if (SUCCEEDED(hr)) hr = Containers(frame, &mesh, 1);
            if (FAILED(hr)) return hr;
            slot = &frame->pFrameSibling;
        }
        return Chain(file.frames, slot);
    }

private:
    AllocateHierarchy* alloc_;
    const MeshContainerMaker& makeContainer_;
};

// Every frame in FrameFind's order: a frame, the walk from its sibling, the walk from its child.
template <typename Visit>
void Walk(Frame* root, Visit visit) {
    // A stack drives the walk. The child is pushed before the sibling, so the sibling is popped,
    // and its whole walk done, first.
    std::vector<Frame*> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        Frame* frame = pending.back();
        pending.pop_back();
        visit(frame);
        if (frame->pFrameFirstChild) pending.push_back(frame->pFrameFirstChild);
        if (frame->pFrameSibling) pending.push_back(frame->pFrameSibling);
    }
}

// The defaults are the identity pose.
struct Pose {
    Vector3 scale{1, 1, 1};
    Quaternion rotation{0, 0, 0, 1};
    Vector3 translation{0, 0, 0};
};

Pose Decompose(const Matrix& m) {
    Pose p;
    MatrixDecompose(&p.scale, &p.rotation, &p.translation, &m);  // a flat matrix keeps no rotation
    return p;
}

// Builds a looping keyframed set with room for every animation in x. Each animation's keys are
// converted into scale, rotation and translation tracks, keyed by tick.
HRESULT MakeSet(const XAnimationSet& x, double ticksPerSecond, Frame* root, AnimationSet** out) {
    AnimationSet* set = nullptr;
    HRESULT hr = CreateKeyframedAnimationSet(x.name.c_str(), ticksPerSecond, D3DXPLAY_LOOP,
                                             static_cast<UINT>(x.animations.size()), 0, nullptr, &set);
    if (FAILED(hr)) return hr;
    std::vector<KeyVector3> scales, translations;
    std::vector<KeyQuaternion> rotations;
    for (const XAnimation& animation : x.animations) {
        scales.clear();
        rotations.clear();
        translations.clear();
        for (const XAnimationKey& key : animation.keys)
            for (const XTimedKey& k : key.keys) {
                const auto time = static_cast<float>(k.time);
                const std::array<float, 16>& v = k.values;
                switch (key.keyType) {
                // The file stores w first, while Quaternion takes it last, as the identity {0, 0,
                // 0, 1} in Pose shows.
                case XKEY_ROTATION: rotations.push_back({time, Quaternion(v[1], v[2], v[3], v[0])}); break;
                case XKEY_SCALE: scales.push_back({time, Vector3(v[0], v[1], v[2])}); break;
                case XKEY_POSITION: translations.push_back({time, Vector3(v[0], v[1], v[2])}); break;
                // Any other key type, matrix keys included, is read as a 4x4 matrix and split into
                // all three tracks at the same time.
                default: {  // matrix keys
                    const Pose p = Decompose(Matrix(v.data()));
                    scales.push_back({time, p.scale});
                    rotations.push_back({time, p.rotation});
                    translations.push_back({time, p.translation});
                }
                }
            }
        // A kind of key the animation lacks holds the frame's own value.
        if (scales.empty() || rotations.empty() || translations.empty()) {
            // The frame is looked up by name in the built tree; when there is no such frame, the
            // identity pose fills in. Each missing kind gets one key at time 0.
            const Frame* frame = FrameFind(root, animation.frameName.c_str());
            Matrix identity;
            const Pose p = Decompose(frame ? frame->TransformationMatrix : *MatrixIdentity(&identity));
            if (scales.empty()) scales.push_back({0.0f, p.scale});
            if (rotations.empty()) rotations.push_back({0.0f, p.rotation});
            if (translations.empty()) translations.push_back({0.0f, p.translation});
        }
        // A second animation of the same frame is refused by the set and left out.
        set->RegisterAnimationSRTKeys(animation.frameName.c_str(), static_cast<UINT>(scales.size()),
                                      static_cast<UINT>(rotations.size()), static_cast<UINT>(translations.size()),
                                      scales.data(), rotations.data(), translations.data(), nullptr);
    }
    *out = set;
    return D3D_OK;
}

// Creates a controller with an output for each named frame, room for every set in the file, and at
// least two tracks. Set i is placed on track i and enabled.
HRESULT MakeController(const XFile& file, Frame* root, AnimationController** out) {
    std::vector<Frame*> named;
    Walk(root, [&](Frame* f) {
        // Frames without a name get no output.
        if (f->Name && *f->Name) named.push_back(f);
    });
    const auto sets = static_cast<UINT>(file.animationSets.size());
    AnimationController* controller = nullptr;
    HRESULT hr = CreateAnimationController(static_cast<UINT>(named.size()), sets, std::max(2u, sets), 0, &controller);
    if (FAILED(hr)) return hr;
    if (root) {
        const std::shared_ptr<const HierarchyLife> life = WatchHierarchy(root);
        for (Frame* f : named) controller->RegisterFrameOutput(f->Name, &f->TransformationMatrix, life);  // first of a name
    }
    // A missing rate, or one given as zero, falls back to kDefaultTicksPerSecond.
    const double ticks = file.hasTicksPerSecond && file.ticksPerSecond > 0 ? file.ticksPerSecond : kDefaultTicksPerSecond;
    for (UINT i = 0; i < sets; ++i) {
        AnimationSet* set = nullptr;
        hr = MakeSet(file.animationSets[i], ticks, root, &set);
        if (SUCCEEDED(hr)) hr = controller->RegisterAnimationSet(set);
        if (SUCCEEDED(hr)) hr = controller->SetTrackAnimationSet(i, set);
        if (SUCCEEDED(hr)) hr = controller->SetTrackEnable(i, TRUE);
        // The local reference is dropped on success and failure alike.
        SafeRelease(set);
        if (FAILED(hr)) {
            // On failure the whole controller is released and *out stays null, and
            // HierarchyFromXFile then destroys the tree as well.
            controller->Release();
            return hr;
        }
    }
    *out = controller;
    return D3D_OK;
}

}  // namespace

// The outputs are cleared before anything can fail, so every failing path leaves null results. A
// file with no frames, meshes or sets fails with E_FAIL. A file with only sets builds no frames,
// just the controller.
HRESULT HierarchyFromXFile(const XFile& file, AllocateHierarchy* alloc, const MeshContainerMaker& makeContainer,
                           Frame** root, AnimationController** controller) {
    if (!alloc || !root) return D3DERR_INVALIDCALL;
    *root = nullptr;
    if (controller) *controller = nullptr;
    if (file.frames.empty() && file.meshes.empty() && file.animationSets.empty()) return E_FAIL;
    HRESULT hr = Builder(alloc, makeContainer).Build(file, root);
    // The controller is built only when the caller asks for one and the file has sets. It comes
    // after the tree because missing keys are filled from the built frames.
    if (SUCCEEDED(hr) && controller && !file.animationSets.empty()) hr = MakeController(file, *root, controller);
    if (FAILED(hr)) {
        // The tree is destroyed even when only the controller failed.
        FrameDestroy(*root, alloc);
        *root = nullptr;
    }
    return hr;
}

// positionOf is taken by value and moved into the skin. A mesh with no skin weights gives null.
SkinInfo* SkinFromXMesh(const XMesh& mesh, std::vector<uint32_t> positionOf) {
    if (mesh.skinWeights.empty()) return nullptr;
    std::vector<meshgeo::SkinBone> bones;
    bones.reserve(mesh.skinWeights.size());
    for (const XSkinWeights& w : mesh.skinWeights)
        bones.push_back(meshgeo::SkinBone{w.transformNodeName, w.matrixOffset, w.vertexIndices, w.weights});
    // The vertex count passed is the file's position count.
    return SkinInfo::Create(std::move(bones), static_cast<uint32_t>(mesh.positions.size()), std::move(positionOf));
}

HRESULT LoadMeshHierarchyFromX(const char* filename, DWORD meshOptions, Device* device, AllocateHierarchy* alloc,
                               void* userDataLoader, Frame** frameHierarchy, AnimationController** animController) {
    // A user data loader is not supported and must be null.
    if (!filename || !device || !alloc || userDataLoader || !frameHierarchy) return D3DERR_INVALIDCALL;
    *frameHierarchy = nullptr;
    if (animController) *animController = nullptr;
    XFile file;
    std::string error;
    if (!LoadXFile(filename, file, error)) {
        // The reason is printed because the returned HRESULT carries only E_FAIL.
        std::fprintf(stderr, "LoadMeshHierarchyFromX: %s: %s\n", filename, error.c_str());
        return E_FAIL;
    }
    // The maker captures device, alloc, meshOptions and error by reference, so it is valid only
    // while this call runs, which covers the whole of HierarchyFromXFile.
    const MeshContainerMaker makeContainer = [&](const XMesh& x, MeshContainer** container) -> HRESULT {
        *container = nullptr;
        meshgeo::Geometry g;
        std::vector<XMaterial> materials;
        std::vector<uint32_t> positionOf;
        // A mesh that FromXMesh cannot build returns success with a null container, so the mesh is
        // dropped and the load goes on.
        if (!meshgeo::FromXMesh(x, g, materials, positionOf, error)) return D3D_OK;  // no triangles
        VertexElement declaration[MAX_FVF_DECL_SIZE];
        // The declaration comes from the FVF that the built geometry's layout maps to.
        DeclaratorFromFVF(FvfOf(g.layout), declaration);
        Mesh* mesh = nullptr;
        DataBuffer* materialBuffer = nullptr;
        HRESULT hr = Mesh::Create(device, meshOptions, declaration, g, &mesh);
        if (SUCCEEDED(hr)) hr = CreateMaterialBuffer(materials, &materialBuffer);
        if (SUCCEEDED(hr)) {
            const std::vector<uint32_t> adjacency = meshgeo::Adjacency(g, 0.0f);
            // positionOf is moved here and is empty afterwards.
            SkinInfo* skin = SkinFromXMesh(x, std::move(positionOf));
            const MeshData data{D3DXMESHTYPE_MESH, mesh};
            hr = alloc->CreateMeshContainer(x.name.empty() ? nullptr : x.name.c_str(), &data,
                                            static_cast<const ExtendedMaterial*>(materialBuffer->GetBufferPointer()),
                                            nullptr, static_cast<DWORD>(materials.size()), adjacency.data(), skin,
                                            container);
            // The local references to the skin, material buffer and mesh are released on every
            // path, once the allocator has had its call.
            SafeRelease(skin);
        }
        SafeRelease(materialBuffer);
        SafeRelease(mesh);
        return hr;
    };
    return HierarchyFromXFile(file, alloc, makeContainer, frameHierarchy, animController);
}

}  // namespace gfx
