// Animated X files, without a device: the hierarchy through an allocator, each skin split into
// palettes, bone queries, and the controller blending its sets while the frames live and after.
// The input is a whole file (text, binary or compressed).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/xfile_hierarchy.h"

namespace {

// The frame keeps its own copy of the name, and Name points into that copy, so the pointer lives
// as long as the frame.
struct NamedFrame : gfx::Frame {
    std::string name;
};

struct SkinContainer : gfx::MeshContainer {
    std::string name;
};

class Allocator : public gfx::AllocateHierarchy {
public:
    HRESULT CreateFrame(const char* name, gfx::Frame** newFrame) override {
        auto* f = new NamedFrame{};
        // A null name becomes a placeholder, so Name is never null.
        f->name = name ? name : "unknown_frame";
        f->Name = f->name.data();
        *newFrame = f;
        return gfx::D3D_OK;
    }
    HRESULT CreateMeshContainer(const char* name, const gfx::MeshData*, const gfx::ExtendedMaterial*,
                                const gfx::EffectInstance*, DWORD, const DWORD*, gfx::SkinInfo* skinInfo,
                                gfx::MeshContainer** newContainer) override {
        auto* c = new SkinContainer{};
        c->name = name ? name : "unknown_mesh";
        c->Name = c->name.data();
        // The container takes its own reference, and DestroyMeshContainer releases it.
        c->pSkinInfo = skinInfo;
        if (skinInfo) skinInfo->AddRef();
        *newContainer = c;
        return gfx::D3D_OK;
    }
    HRESULT DestroyFrame(gfx::Frame* frame) override {
        // Frames are made as NamedFrame, so this cast lets delete run the string's destructor.
        delete static_cast<NamedFrame*>(frame);
        return gfx::D3D_OK;
    }
    HRESULT DestroyMeshContainer(gfx::MeshContainer* container) override {
        gfx::SafeRelease(container->pSkinInfo);
        delete static_cast<SkinContainer*>(container);
        return gfx::D3D_OK;
    }
};

// What the engine asks of a skin, and its split for a full palette and for a small one.
void QuerySkin(gfx::SkinInfo* skin, const gfx::meshgeo::Geometry& g) {
    gfx::meshgeo::BlendedMesh blended;
    std::string error;
    // The second split reuses the same output mesh and error string, so it runs over whatever the
    // first split left in them.
    for (DWORD palette : {64u, 12u}) skin->Blend(g, palette, blended, error);
    DWORD most = 0;
    skin->GetMaxVertexInfluences(&most);
    // b reaches GetNumBones, one past the last bone, so each query is also given an out-of-range
    // index.
    for (DWORD b = 0; b <= skin->GetNumBones(); ++b) {
        skin->GetBoneName(b);
        skin->GetBoneOffsetMatrix(b);
        const DWORD count = skin->GetNumBoneInfluences(b);
        // A bone is skipped when its reported count would make either array larger than 1,048,576
        // (1 << 20) entries.
        if (count > (1u << 20)) continue;
        std::vector<DWORD> vertices(count);
        std::vector<float> weights(count);
        skin->GetBoneInfluence(b, vertices.data(), weights.data());
    }
}

void Play(gfx::AnimationController* controller) {
    // Track 0 weighs 0.75; track 1 weighs 0.25 and runs backward at speed 1.5. The four steps of
    // 0.37 then advance the time by 1.48 seconds.
    controller->SetTrackWeight(0, 0.75f);
    controller->SetTrackWeight(1, 0.25f);
    controller->SetTrackSpeed(1, -1.5f);
    for (int step = 0; step < 4; ++step) controller->AdvanceTime(0.37, nullptr);
    controller->SetTrackWeight(1, -0.75f);  // weights summing to zero
    controller->AdvanceTime(0.1, nullptr);
    for (UINT i = 0; i < controller->GetNumAnimationSets(); ++i) {
        gfx::AnimationSet* set = nullptr;
        if (FAILED(controller->GetAnimationSet(i, &set))) continue;
        gfx::Vector3 scale, translation;
        gfx::Quaternion rotation;
        for (UINT a = 0; a < set->GetNumAnimations(); ++a)
            set->GetSRT(set->GetPeriodicPosition(12.3), a, &scale, &rotation, &translation);
        set->Release();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gfx::XFile file;
    std::string error;
    if (!gfx::ReadXFile(data, size, file, error)) return 0;
    Allocator alloc;
    std::vector<std::string> boneNames;
    // The maker is called for each mesh of the file. It builds the geometry, queries any skin, and
    // records the bone names for the frame lookup below. When the geometry fails to build, it
    // returns D3D_OK without making a container.
    const gfx::MeshContainerMaker make = [&](const gfx::XMesh& x, gfx::MeshContainer** container) -> HRESULT {
        gfx::meshgeo::Geometry g;
        std::vector<gfx::XMaterial> materials;
        std::vector<uint32_t> positionOf;
        if (!gfx::meshgeo::FromXMesh(x, g, materials, positionOf, error)) return gfx::D3D_OK;
        gfx::SkinInfo* skin = gfx::SkinFromXMesh(x, positionOf);
        if (skin) {
            QuerySkin(skin, g);
            for (DWORD b = 0; b < skin->GetNumBones(); ++b) boneNames.emplace_back(skin->GetBoneName(b));
        }
        const HRESULT hr = alloc.CreateMeshContainer(x.name.c_str(), nullptr, nullptr, nullptr, 0, nullptr, skin,
                                                     container);
        // This drops the maker's own reference; the container keeps the one it added.
        gfx::SafeRelease(skin);
        return hr;
    };
    gfx::Frame* root = nullptr;
    gfx::AnimationController* controller = nullptr;
    if (FAILED(gfx::HierarchyFromXFile(file, &alloc, make, &root, &controller))) return 0;
    // Every bone name of every skin is looked up, whether or not a frame has that name.
    for (const std::string& name : boneNames) gfx::FrameFind(root, name.c_str());
    gfx::AnimationController* clone = nullptr;
    if (controller) {
        Play(controller);
        // The clone is sized at ten times the original's output and set maxima, with 20 tracks and
        // 0 events.
        controller->CloneAnimationController(controller->GetMaxNumAnimationOutputs() * 10,
                                             controller->GetMaxNumAnimationSets() * 10, 20, 0, &clone);
    }
    // The frames are destroyed while the clone is still alive, so the clone below plays after its
    // frames are freed.
    if (root) gfx::FrameDestroy(root, &alloc);
    if (clone) {
        Play(clone);  // the frames are gone: nothing may be written
        clone->Release();
    }
    // The original controller is released only here, after its clone has played and been released.
    gfx::SafeRelease(controller);
    return 0;
}
