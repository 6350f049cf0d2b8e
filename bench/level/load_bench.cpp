// Loading the demo level, in-process on both sides, interleaved round by round (the order
// alternating) and quoted as median and minimum with their ratios, with the page faults of a load:
//   ours  Engine::LoadLevel("demo_level.txt"): the level file and its sub-files read, the sky,
//         water, terrain, pawns, world objects, triggers, physics and foliage made;
//   peer  the platform layer alone doing the decoding that load needs, each file the load opened
//         (its media log) once and by its kind: data files read into tokens, scripts parsed into
//         text trees, images decoded into textures with their mip chains and, for the textures a
//         level keeps, a normal map from alpha; the sky's faces decoded once into their textures
//         and the cube map; the height map's samples scaled, its normal map made unit per sample,
//         the ground's ring and the 4096 patches, written plainly; static meshes built as a model
//         builds them (adjacency, optimisation, collision triangles from the file beside them or
//         the mesh, the tangent layout, the progressive mesh); the pawns' model loaded as a frame
//         hierarchy with its skinned meshes converted to the blended form; the added animation
//         loaded for its set; the water's mesh loaded.
// Freeing a level is outside the timed part on both sides.
// usage: bench_level_load [ROUNDS]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/side_by_side.h"
#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "platform/collision/collision.h"
#include "platform/gfx/d3dx.h"
#include "platform/gfx/image_file.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/mesh_hierarchy.h"
#include "platform/gfx/normal_map.h"
#include "platform/gfx/texture_files.h"
#include "platform/os/files.h"
#include "simscript/skTreeNode.h"
#include "support/world_scene.h"

namespace {

bool EndsWith(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// What the level opened after its own file, in order, as the media log has it.
std::vector<std::string> LevelMedia(Engine& engine) {
    std::vector<std::string> paths;
    Log* log = engine.GetMediaLog();
    bool inLevel = false;
    log->Next(true);
    while (log->Next(false)) {
        const std::string path = log->Current();
        if (EndsWith(path, "/data/demo_level.txt")) inLevel = true;
        else if (inLevel) paths.push_back(path);
    }
    log->Clear();
    return paths;
}

double MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// ---- the peer ---------------------------------------------------------------------------------

constexpr const char* kPawnModel = "walker.x";        // the demo's pawns, each with this model
constexpr const char* kAddedAnimation = "walker_wave.x";  // an animation a pawn takes on track 1
constexpr float kBumpAmplitude = 5.0f;                // the level's normal maps, from the alpha channel
constexpr DWORD kPaletteBones = 64;
constexpr int kSamples = 960, kTerrainSamples = 897, kPatches = 64, kPatchSide = 15;

const gfx::VertexElement kTangentLayout[] = {
    {0, 0, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_POSITION, 0},
    {0, 12, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_NORMAL, 0},
    {0, 24, gfx::D3DDECLTYPE_FLOAT2, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_TANGENT, 0},
    gfx::D3DDECL_END()};

struct PlainPatch {
    gfx::Matrix world;
    gfx::Vector4 samples[kPatchSide * kPatchSide];  // height, u, v, 1
};

// Frames and containers as a model keeps them: skinned meshes in the indexed, blended form with
// their bone slots read as colours, the others with tangents.
class PlainHierarchy : public gfx::AllocateHierarchy {
public:
    HRESULT CreateFrame(const char* name, gfx::Frame** frame) override {
        auto* made = new gfx::Frame{};
        made->Name = name ? strdup(name) : nullptr;
        *frame = made;
        return gfx::D3D_OK;
    }
    HRESULT CreateMeshContainer(const char* name, const gfx::MeshData* data, const gfx::ExtendedMaterial*,
                                const gfx::EffectInstance*, DWORD materials, const DWORD*, gfx::SkinInfo* skin,
                                gfx::MeshContainer** container) override {
        auto* made = new gfx::MeshContainer{};
        made->Name = name ? strdup(name) : nullptr;
        made->NumMaterials = materials;
        gfx::Mesh* mesh = data->pMesh;
        std::vector<DWORD> adjacency(size_t{mesh->GetNumFaces()} * 3);
        mesh->GenerateAdjacency(0.0f, adjacency.data());
        gfx::Mesh* converted = nullptr;
        if (skin) {
            skin->AddRef();
            made->pSkinInfo = skin;
            DWORD influences = 0, combinations = 0;
            gfx::DataBuffer* table = nullptr;
            if (SUCCEEDED(skin->ConvertToIndexedBlendedMesh(mesh, 0, std::min(kPaletteBones, skin->GetNumBones()),
                                                            adjacency.data(), nullptr, nullptr, nullptr, &influences,
                                                            &combinations, &table, &converted))) {
                table->Release();
                gfx::VertexElement declaration[gfx::MAX_FVF_DECL_SIZE];
                converted->GetDeclaration(declaration);
                for (gfx::VertexElement* e = declaration; e->Stream != 0xFF; ++e)
                    if (e->Usage == gfx::D3DDECLUSAGE_BLENDINDICES) e->Type = gfx::D3DDECLTYPE_D3DCOLOR;
                converted->UpdateSemantics(declaration);
            }
        } else {
            gfx::Device* device = nullptr;
            mesh->GetDevice(&device);
            if (SUCCEEDED(mesh->CloneMesh(gfx::D3DXMESH_MANAGED, kTangentLayout, device, &converted))) {
                gfx::ComputeNormals(converted, nullptr);
                gfx::ComputeTangent(converted, 0, 0, 0, 1, nullptr);
            }
            device->Release();
        }
        if (!converted) {
            mesh->AddRef();
            converted = mesh;
        }
        made->MeshData = {gfx::D3DXMESHTYPE_MESH, converted};
        *container = made;
        return gfx::D3D_OK;
    }
    HRESULT DestroyFrame(gfx::Frame* frame) override {
        std::free(frame->Name);
        delete frame;
        return gfx::D3D_OK;
    }
    HRESULT DestroyMeshContainer(gfx::MeshContainer* container) override {
        gfx::SafeRelease(container->MeshData.pMesh);
        gfx::SafeRelease(container->pSkinInfo);
        std::free(container->Name);
        delete container;
        return gfx::D3D_OK;
    }
};

struct PlatformLevel {
    std::vector<std::vector<std::string>> dataFiles;
    std::vector<std::unique_ptr<skTreeNode>> scripts;
    std::vector<gfx::Texture*> textures;
    gfx::CubeTexture* skyCube = nullptr;
    std::vector<gfx::Mesh*> meshes;
    std::vector<gfx::PMesh*> progressiveMeshes;
    std::vector<std::unique_ptr<collision::CollisionModel3D>> collisionModels;
    PlainHierarchy allocator;
    std::vector<gfx::Frame*> hierarchies;
    std::vector<gfx::AnimationController*> controllers;
    float scale = 0.0f, spacing = 0.0f;  // the terrain list's
    std::vector<float> heights, ground;
    std::vector<gfx::Vector3> normals;
    std::vector<PlainPatch> patches;

    ~PlatformLevel() {
        for (gfx::Texture* texture : textures) texture->Release();
        gfx::SafeRelease(skyCube);
        for (gfx::Mesh* mesh : meshes) mesh->Release();
        for (gfx::PMesh* mesh : progressiveMeshes) mesh->Release();
        for (gfx::Frame* root : hierarchies) gfx::FrameDestroy(root, &allocator);
        for (gfx::AnimationController* controller : controllers) controller->Release();
    }
};

bool ReadFile(const std::string& path, std::vector<unsigned char>* bytes) {
    std::string error;
    return os::ReadWholeFile(path.c_str(), size_t{64} << 20, bytes, &error);
}

bool ReadTokens(const std::string& path, std::vector<std::string>* tokens) {
    std::vector<unsigned char> bytes;
    if (!ReadFile(path, &bytes)) return false;
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    for (std::string token; text >> token;) tokens->push_back(token);
    return true;
}

// The terrain list's scale and spacing, as its loader reads them.
void TerrainListValues(const std::vector<std::string>& tokens, PlatformLevel& level) {
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] == "SCALE#") level.scale = std::strtof(tokens[i + 1].c_str(), nullptr);
        if (tokens[i] == "SPACING#") level.spacing = std::strtof(tokens[i + 1].c_str(), nullptr);
    }
}

bool LoadImage(gfx::Device* device, const std::string& path, PlatformLevel& level) {
    gfx::Texture* texture = nullptr;
    if (FAILED(gfx::CreateTextureFromFile(device, path.c_str(), &texture))) return false;
    level.textures.push_back(texture);
    gfx::SurfaceDesc desc{};
    gfx::Texture* bump = nullptr;
    if (FAILED(texture->GetLevelDesc(0, &desc)) ||
        FAILED(gfx::CreateTexture(device, desc.Width, desc.Height, texture->GetLevelCount(), 0, gfx::D3DFMT_A8R8G8B8,
                                  gfx::D3DPOOL_MANAGED, &bump)))
        return false;
    level.textures.push_back(bump);
    return SUCCEEDED(gfx::ComputeNormalMap(bump, texture, nullptr, 0, gfx::D3DX_CHANNEL_ALPHA, kBumpAmplitude));
}

// Each face decoded once: into a texture with its mip chain, and into the cube map at the top
// face's size (the top face comes first).
bool LoadSkyFace(gfx::Device* device, const std::string& path, int face, PlatformLevel& level) {
    std::vector<unsigned char> file;
    gfx::Image image;
    std::string error;
    if (!ReadFile(path, &file) || !gfx::DecodeImage(file, &image, &error)) return false;
    std::vector<gfx::ImageLevel> chain = {image.levels[0]};
    while (chain.back().width > 1 || chain.back().height > 1) chain.push_back(gfx::HalveLevel(chain.back(), image.format));
    const gfx::ImageLevel& top = chain[0];
    gfx::Texture* texture = nullptr;
    if (FAILED(gfx::CreateTexture(device, top.width, top.height, static_cast<UINT>(chain.size()), 0,
                                  gfx::DeviceFormatOf(image.format), gfx::D3DPOOL_MANAGED, &texture)))
        return false;
    level.textures.push_back(texture);
    for (UINT i = 0; i < chain.size(); ++i) {
        gfx::Surface* surface = nullptr;
        if (FAILED(texture->GetSurfaceLevel(i, &surface))) return false;
        const HRESULT written = gfx::WriteSurface(surface, nullptr, chain[i], image.format);
        surface->Release();
        if (FAILED(written)) return false;
    }
    if (!level.skyCube && FAILED(gfx::CreateCubeTexture(device, top.width, 1, 0, gfx::DeviceFormatOf(image.format),
                                                        gfx::D3DPOOL_MANAGED, &level.skyCube)))
        return false;
    gfx::Surface* side = nullptr;
    if (FAILED(level.skyCube->GetCubeMapSurface(static_cast<gfx::D3DCUBEMAP_FACES>(face), 0, &side))) return false;
    const HRESULT copied = gfx::LoadSurfaceFromImage(side, nullptr, top, image.format, gfx::D3DX_FILTER_NONE, 0);
    side->Release();
    return SUCCEEDED(copied);
}

// The height map as a terrain keeps it: samples times the scale, unit normals from the normal map
// of the image's red channel, the samples again inside a ring of zeros, and the patches.
bool LoadHeightMap(const std::string& path, PlatformLevel& level) {
    std::vector<unsigned char> file;
    gfx::Image image;
    std::string error;
    if (!ReadFile(path, &file) || !gfx::DecodeImage(file, &image, &error)) return false;
    const gfx::ImageLevel& top = image.levels[0];
    if (top.width < kSamples || top.height < kSamples) return false;
    const gfx::ImageLevel colour = gfx::ConvertLevel(top, image.format, gfx::ImageFormat::X8R8G8B8);
    const gfx::ImageLevel normalMap = gfx::ComputeNormalMapLevel(colour, 0, gfx::D3DX_CHANNEL_RED, 1.0f);
    level.heights.resize(size_t{kSamples} * kSamples);
    level.normals.resize(level.heights.size());
    for (size_t r = 0; r < kSamples; ++r) {
        for (size_t c = 0; c < kSamples; ++c) {
            const size_t texel = (r * top.width + c) * 4;
            level.heights[r * kSamples + c] = static_cast<float>(colour.pixels[texel + 2]) * level.scale;
            const BYTE* n = &normalMap.pixels[texel];
            gfx::Vector3 normal(n[2] - 127.5f, n[1] - 127.5f, n[0] - 127.5f);
            gfx::Vec3Normalize(&level.normals[r * kSamples + c], &normal);
        }
    }
    constexpr size_t ring = kTerrainSamples + 2;
    level.ground.assign(ring * ring, 0.0f);
    for (size_t r = 0; r < kTerrainSamples; ++r)
        std::copy_n(&level.heights[r * kSamples], kTerrainSamples, &level.ground[(r + 1) * ring + 1]);
    level.patches.resize(size_t{kPatches} * kPatches);
    for (int pz = 0; pz < kPatches; ++pz) {
        for (int px = 0; px < kPatches; ++px) {
            PlainPatch& patch = level.patches[size_t(pz * kPatches + px)];
            gfx::MatrixTranslation(&patch.world, static_cast<float>(14 * px) * level.spacing, 0.0f,
                                   static_cast<float>(14 * pz) * level.spacing);
            for (int r = 0; r < kPatchSide; ++r) {
                for (int c = 0; c < kPatchSide; ++c) {
                    const int row = 14 * pz + r, column = 14 * px + c;
                    patch.samples[r * kPatchSide + c] =
                        gfx::Vector4(level.heights[size_t(row * kSamples + column)], static_cast<float>(column) / 1024.0f,
                                     static_cast<float>(row) / 1024.0f, 1.0f);
                }
            }
        }
    }
    return true;
}

// Nine numbers a triangle, from the collision file beside a model.
bool CollisionFromFile(const std::string& modelPath, PlatformLevel& level) {
    std::vector<std::string> tokens;
    if (!ReadTokens(modelPath.substr(0, modelPath.size() - 1) + "col", &tokens)) return false;
    auto model = collision::newCollisionModel3D(false);
    for (size_t t = 0; t + 9 <= tokens.size(); t += 9) {
        float p[9];
        for (int k = 0; k < 9; ++k) p[k] = static_cast<float>(std::atof(tokens[t + size_t(k)].c_str()));
        model->addTriangle(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    }
    model->finalize();
    level.collisionModels.push_back(std::move(model));
    return true;
}

bool CollisionFromMesh(gfx::Mesh* mesh, PlatformLevel& level) {
    void* vertices = nullptr;
    void* indices = nullptr;
    if (FAILED(mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &vertices))) return false;
    if (FAILED(mesh->LockIndexBuffer(gfx::D3DLOCK_READONLY, &indices))) {
        mesh->UnlockVertexBuffer();
        return false;
    }
    auto model = collision::newCollisionModel3D(false);
    const DWORD stride = mesh->GetNumBytesPerVertex();
    const bool wide = mesh->GetOptions() & gfx::D3DXMESH_32BIT;
    const auto* bytes = static_cast<const BYTE*>(vertices);
    for (DWORD t = 0; t < mesh->GetNumFaces(); ++t) {
        float p[9];
        for (int k = 0; k < 3; ++k) {
            const DWORD index = wide ? static_cast<const uint32_t*>(indices)[t * 3 + k]
                                     : static_cast<const uint16_t*>(indices)[t * 3 + k];
            std::memcpy(&p[k * 3], bytes + size_t{index} * stride, sizeof(float) * 3);
        }
        model->addTriangle(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    }
    model->finalize();
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    level.collisionModels.push_back(std::move(model));
    return true;
}

// A world object's mesh as a model builds it; the water's is only loaded.
bool LoadMesh(gfx::Device* device, const std::string& path, bool model, PlatformLevel& level) {
    gfx::Mesh* mesh = nullptr;
    gfx::DataBuffer* materials = nullptr;
    DWORD materialCount = 0;
    if (FAILED(gfx::LoadMeshFromX(path.c_str(), gfx::D3DXMESH_MANAGED, device, nullptr, &materials, nullptr,
                                  &materialCount, &mesh)))
        return false;
    materials->Release();
    if (!model) {
        level.meshes.push_back(mesh);
        return true;
    }
    std::vector<DWORD> adjacency(size_t{mesh->GetNumFaces()} * 3);
    gfx::Mesh* tangents = nullptr;
    const bool built =
        SUCCEEDED(mesh->GenerateAdjacency(0.0f, adjacency.data())) &&
        SUCCEEDED(mesh->OptimizeInplace(gfx::D3DXMESHOPT_COMPACT | gfx::D3DXMESHOPT_ATTRSORT |
                                            gfx::D3DXMESHOPT_VERTEXCACHE,
                                        adjacency.data(), nullptr, nullptr, nullptr)) &&
        (CollisionFromFile(path, level) || CollisionFromMesh(mesh, level)) &&
        SUCCEEDED(mesh->CloneMesh(gfx::D3DXMESH_MANAGED, kTangentLayout, device, &tangents));
    mesh->Release();
    if (!built) return false;
    level.meshes.push_back(tangents);
    if (FAILED(gfx::ComputeNormals(tangents, nullptr)) || FAILED(gfx::ComputeTangent(tangents, 0, 0, 0, 1, nullptr)))
        return false;
    adjacency.assign(size_t{tangents->GetNumFaces()} * 3, 0);
    tangents->GenerateAdjacency(0.0f, adjacency.data());
    gfx::PMesh* progressive = nullptr;
    if (FAILED(gfx::GeneratePMesh(tangents, adjacency.data(), nullptr, nullptr, 1, gfx::D3DXMESHSIMP_FACE, &progressive)))
        return false;
    level.progressiveMeshes.push_back(progressive);
    return true;
}

bool LoadHierarchy(gfx::Device* device, const std::string& path, PlatformLevel& level) {
    gfx::Frame* root = nullptr;
    gfx::AnimationController* controller = nullptr;
    if (FAILED(gfx::LoadMeshHierarchyFromX(path.c_str(), gfx::D3DXMESH_MANAGED, device, &level.allocator, nullptr,
                                           &root, &controller)))
        return false;
    if (root) level.hierarchies.push_back(root);
    if (controller) level.controllers.push_back(controller);
    return controller != nullptr;
}

// The cube face (+x, -x, top, bottom, +z, -z) of a sky name, or -1.
int SkyFace(const std::string& name) {
    static constexpr int kFaceOfName[6] = {2, 1, 0, 4, 5, 3};  // the names: top, -x, +x, +z, -z, bottom
    for (int i = 0; i < 6; ++i)
        if (name == DemoWorld::kSky[i]) return kFaceOfName[i];
    return -1;
}

bool PlatformLoad(gfx::Device* device, const std::vector<std::string>& media, PlatformLevel& level) {
    std::set<std::string> done;
    for (const std::string& path : media) {
        if (!done.insert(path).second) continue;
        const std::string name = FileName(path);
        bool loaded = true;
        if (path.find("/data/") != std::string::npos) {
            level.dataFiles.emplace_back();
            loaded = ReadTokens(path, &level.dataFiles.back());
            TerrainListValues(level.dataFiles.back(), level);
        } else if (path.find("/scripts/") != std::string::npos) {
            level.scripts.emplace_back(skTreeNode::read(skString(path.c_str())));
            loaded = level.scripts.back() != nullptr;
        } else if (EndsWith(path, ".x")) {
            if (name == kPawnModel || name == kAddedAnimation) loaded = LoadHierarchy(device, path, level);
            else loaded = LoadMesh(device, path, name != DemoWorld::kWaterMesh, level);
        } else if (name == DemoWorld::kHeightMap) {
            loaded = LoadHeightMap(path, level);
        } else if (SkyFace(name) >= 0) {
            loaded = LoadSkyFace(device, path, SkyFace(name), level);
        } else {
            loaded = LoadImage(device, path, level);
        }
        if (!loaded) {
            std::fprintf(stderr, "the platform could not load %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    WorldScene scene(256, 256);
    if (!scene.Ok()) {
        std::fprintf(stderr, "no scene: %s\n", scene.Error().c_str());
        return 1;
    }
    Engine& engine = scene.GetEngine();
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    engine.GetMediaLog()->Clear();

    bool ok = true;
    const auto ours = [&engine]() { return engine.LoadLevel("demo_level.txt"); };
    const auto freeOurs = [&engine]() {
        engine.ResetLevel();
        engine.FreeRetired();
    };
    // A first load, untimed, warms the caches and names the files.
    ok = ours();
    const std::vector<std::string> media = LevelMedia(engine);
    freeOurs();
    {
        PlatformLevel warm;
        ok = PlatformLoad(device, media, warm) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "a first load failed\n");
        return 1;
    }

    bench::Samples ourTimes, peerTimes, ourFaults, peerFaults;
    const auto runOurs = [&]() {
        const double faults = MinorFaults();
        const double seconds = bench::Seconds([&]() { ok = ours() && ok; });
        ourFaults.values.push_back(MinorFaults() - faults);
        freeOurs();
        engine.GetMediaLog()->Clear();
        return seconds;
    };
    const auto runPeer = [&]() {
        PlatformLevel level;
        const double faults = MinorFaults();
        const double seconds = bench::Seconds([&]() { ok = PlatformLoad(device, media, level) && ok; });
        peerFaults.values.push_back(MinorFaults() - faults);
        return seconds;
    };
    bench::Interleave(rounds, runOurs, runPeer, &ourTimes, &peerTimes);
    if (!ok) {
        std::fprintf(stderr, "a timed load failed\n");
        return 1;
    }
    std::printf("level load: %zu files after the level file, %d rounds\n", media.size(), rounds);
    bench::Report("LoadLevel vs the platform alone", "ms", 1e3, ourTimes, peerTimes);
    bench::Report("minor page faults a load", "", 1.0, ourFaults, peerFaults);
    return 0;
}
