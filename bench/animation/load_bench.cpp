// Loading an animated model: a 60-bone, 20,000-triangle X file with two 200-key sets, as text and
// as binary, read from disk in the same run by both sides. Ours is what the engine's load does:
// LoadMeshHierarchyFromX (frames, the mesh on the device, adjacency, skin, the controller with its
// sets) and ConvertToIndexedBlendedMesh with a 64-bone palette. The peer is Assimp's importer
// reading the same file with the steps that give a comparable result (triangles, at most four
// weights a vertex, bones split to fit a palette); its plain read is reported too. The runs
// alternate; the counters give medians and minima in milliseconds. Run with
// SDL_VIDEODRIVER=offscreen for Mesa without a screen.
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "skinned_file.h"
#include "platform/gfx/gfx.h"
#include "platform/os/os.h"

namespace {

// Paths of the two model files, the same X model as text and as binary.
struct Files {
    std::string text, binary;
};

// The files are written once per process, on the first call, and every benchmark then reads the
// same two files from the temporary directory.
const Files& GetFiles() {
    static const Files files = [] {
        const auto dir = std::filesystem::temp_directory_path() / "ostrel_bench_animation";
        std::filesystem::create_directories(dir);
        Files f{(dir / "skinned_text.x").string(), (dir / "skinned_bin.x").string()};
        const std::string text = animbench::Text();
        // The binary file is converted from the same text, so both runs load identical content.
        std::ofstream(f.text, std::ios::binary) << text;
        std::ofstream(f.binary, std::ios::binary) << animbench::Binary(text);
        return f;
    }();
    return files;
}

// Frames and containers as an engine keeps them: names, the mesh and the skin.
struct Named : gfx::Frame {
    std::string name;
};
// Owns the name string and a copy of the adjacency so that the base class's pointers have storage
// that lives as long as the container.
struct Container : gfx::MeshContainer {
    std::string name;
    std::vector<DWORD> adjacency;
};

class Allocator : public gfx::AllocateHierarchy {
public:
    // The frame's Name points into its own std::string, so it stays valid until DestroyFrame
    // deletes the frame; a null name becomes an empty one.
    HRESULT CreateFrame(const char* name, gfx::Frame** newFrame) override {
        auto* f = new Named{};
        f->name = name ? name : "";
        f->Name = f->name.data();
        *newFrame = f;
        return gfx::D3D_OK;
    }
    HRESULT CreateMeshContainer(const char* name, const gfx::MeshData* meshData, const gfx::ExtendedMaterial*,
                                const gfx::EffectInstance*, DWORD, const DWORD* adjacency, gfx::SkinInfo* skin,
                                gfx::MeshContainer** newContainer) override {
        auto* c = new Container{};
        c->name = name ? name : "";
        c->Name = c->name.data();
        // The mesh data struct is copied, and the copy holds the same mesh pointer, so the AddRef
        // below gives the container its own reference for DestroyMeshContainer to release.
        c->MeshData = *meshData;
        c->MeshData.pMesh->AddRef();
        // Adjacency has three entries per face, so the tube's 20,000 faces give 60,000 DWORDs,
        // copied before the loader's buffer goes away.
        c->adjacency.assign(adjacency, adjacency + size_t{meshData->pMesh->GetNumFaces()} * 3);
        c->pAdjacency = c->adjacency.data();
        // The skin is kept with an added reference, matched by the release in
        // DestroyMeshContainer.
        c->pSkinInfo = skin;
        if (skin) skin->AddRef();
        *newContainer = c;
        return gfx::D3D_OK;
    }
    // Frames and containers are only ever made by this allocator, so the casts back to Named and
    // Container recover the types that were allocated.
    HRESULT DestroyFrame(gfx::Frame* frame) override {
        delete static_cast<Named*>(frame);
        return gfx::D3D_OK;
    }
    HRESULT DestroyMeshContainer(gfx::MeshContainer* container) override {
        gfx::SafeRelease(container->MeshData.pMesh);
        gfx::SafeRelease(container->pSkinInfo);
        delete static_cast<Container*>(container);
        return gfx::D3D_OK;
    }
};

LRESULT WindowProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return os::DefWindowProc(window, message, wParam, lParam);
}

// A small hidden window and a hardware device are enough for the loader to create managed meshes.
struct Device {
    os::HWND window = nullptr;
    gfx::Direct3D* direct3d = nullptr;
    gfx::Device* device = nullptr;

    Device() {
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "AnimationBench";
        os::RegisterClassEx(&windowClass);
        window = os::CreateWindowEx(0, "AnimationBench", "", os::WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                                    nullptr, nullptr);
        direct3d = gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION);
        gfx::PresentParameters p{};
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        p.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        p.BackBufferCount = 1;
        p.hDeviceWindow = window;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
        // If either the window or Direct3D is missing, device stays null and every benchmark skips
        // with "no device".
        if (window && direct3d)
            direct3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window, gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                   &device);
    }
};

// One device for the whole process, made on first use and shared by every load.
Device& TheDevice() {
    static Device device;
    return device;
}

// One load as the engine does it; false when anything fails.
bool OurLoad(const std::string& path) {
    // The allocator must outlive the hierarchy, because FrameDestroy calls back into it to free
    // each frame and container.
    Allocator alloc;
    gfx::Frame* root = nullptr;
    gfx::AnimationController* controller = nullptr;
    if (FAILED(gfx::LoadMeshHierarchyFromX(path.c_str(), gfx::D3DXMESH_MANAGED, TheDevice().device, &alloc, nullptr,
                                           &root, &controller)))
        return false;
    bool converted = false;
    // "Body" is the frame that holds the skinned tube in the generated file.
    const gfx::Frame* body = gfx::FrameFind(root, "Body");
    if (body && body->pMeshContainer && body->pMeshContainer->pSkinInfo) {
        gfx::MeshContainer* c = body->pMeshContainer;
        gfx::Mesh* blended = nullptr;
        gfx::DataBuffer* table = nullptr;
        DWORD influences = 0, combinations = 0;
        // The palette is the smaller of 64 and the bone count, so the 60-bone model gets a palette
        // of 60.
        const DWORD palette = std::min<DWORD>(64, c->pSkinInfo->GetNumBones());
        converted = SUCCEEDED(c->pSkinInfo->ConvertToIndexedBlendedMesh(c->MeshData.pMesh, 0, palette, c->pAdjacency,
                                                                        nullptr, nullptr, nullptr, &influences,
                                                                        &combinations, &table, &blended));
        // The converted mesh and bone table are dropped at once; only whether the conversion
        // succeeded is reported.
        gfx::SafeRelease(blended);
        gfx::SafeRelease(table);
    }
    // The load counts only if the controller holds exactly the two sets, Walk and Run.
    const bool animated = controller && controller->GetNumAnimationSets() == 2;
    gfx::FrameDestroy(root, &alloc);
    gfx::SafeRelease(controller);
    return converted && animated;
}

// Assimp steps chosen so its result compares with ours: triangles, at most four weights per
// vertex, and bones split to fit a palette.
constexpr unsigned kPeerSteps = aiProcess_Triangulate | aiProcess_LimitBoneWeights | aiProcess_SplitByBoneCount;

bool AssimpLoad(const std::string& path, unsigned flags) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, flags);
    // A load counts only if the scene has two animations and its first mesh carries all 60 bones.
    return scene && scene->mNumAnimations == 2 && scene->mNumMeshes > 0 && scene->mMeshes[0]->mNumBones == 60;
}

// Takes a copy and partially sorts it; for an even count it returns the upper middle, so four
// samples give the element at index 2.
double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Each load is tried once before timing, so a broken side ends the run with its own message
// instead of being timed.
void Interleaved(benchmark::State& state, const std::string& path) {
    if (!TheDevice().device) return state.SkipWithError("no device");
    if (!OurLoad(path)) return state.SkipWithError("our load failed");
    if (!AssimpLoad(path, kPeerSteps)) return state.SkipWithError("Assimp's load failed");
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours, peer, peerPlain;
    // The duration is recorded even when the load fails; the failure then stops the run.
    auto time = [&](auto load, std::vector<double>& out) {
        const auto start = Clock::now();
        const bool ok = load();
        out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return ok;
    };
    // Every iteration times the three loads in the same order, so the sides alternate and share
    // the same disk and cache conditions.
    for (auto _ : state) {
        if (!time([&] { return OurLoad(path); }, ours) || !time([&] { return AssimpLoad(path, kPeerSteps); }, peer) ||
            !time([&] { return AssimpLoad(path, 0); }, peerPlain))
            return state.SkipWithError("a load failed");
    }
    const auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    state.counters["ours_ms"] = Median(ours);
    state.counters["assimp_ms"] = Median(peer);
    // Above 1 means our load is slower; for example, 12 ms over 8 ms gives 1.5.
    state.counters["ratio"] = Median(ours) / Median(peer);
    state.counters["ours_min_ms"] = least(ours);
    state.counters["assimp_min_ms"] = least(peer);
    state.counters["min_ratio"] = least(ours) / least(peer);
    // The plain Assimp read has no processing steps and is reported only, not put into any ratio.
    state.counters["assimp_plain_ms"] = Median(peerPlain);
}

void BM_Text_OursOverAssimp(benchmark::State& s) { Interleaved(s, GetFiles().text); }
void BM_Binary_OursOverAssimp(benchmark::State& s) { Interleaved(s, GetFiles().binary); }

// The text file gets at least 10 seconds of runs and the binary file at least 5.
BENCHMARK(BM_Text_OursOverAssimp)->Unit(benchmark::kMillisecond)->MinTime(10.0);
BENCHMARK(BM_Binary_OursOverAssimp)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
