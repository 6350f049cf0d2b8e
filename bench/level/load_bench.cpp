// Loading the demo level, in-process on both sides, interleaved round by round (the order
// alternating) and quoted as median and minimum with their ratios:
//   ours  Engine::LoadLevel("demo_level.txt"): the level file and its sub-files read, the sky, water,
//         terrain and world objects made, every texture with its normal map;
//   peer  the platform layer alone on the files that load opened (its media log): the same images
//         decoded into textures, with a normal map for each one the level gives one (the height
//         map's as well), the sky's faces without, and the same meshes loaded and built (adjacency,
//         optimisation, the tangent layout, the progressive mesh, the collision triangles).
// Freeing a level is outside the timed part on both sides.
// usage: bench_level_load [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/side_by_side.h"
#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "platform/collision/collision.h"
#include "platform/gfx/d3dx.h"
#include "platform/gfx/image_file.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/normal_map.h"
#include "platform/os/files.h"
#include "support/world_scene.h"

namespace {

bool EndsWith(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

std::string FileName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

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

// ---- the peer ---------------------------------------------------------------------------------

constexpr float kBumpAmplitude = 5.0f;  // the level's normal maps, from the alpha channel

const gfx::VertexElement kTangentLayout[] = {
    {0, 0, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_POSITION, 0},
    {0, 12, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_NORMAL, 0},
    {0, 24, gfx::D3DDECLTYPE_FLOAT2, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, gfx::D3DDECLTYPE_FLOAT3, gfx::D3DDECLMETHOD_DEFAULT, gfx::D3DDECLUSAGE_TANGENT, 0},
    gfx::D3DDECL_END()};

struct PlatformLevel {
    std::vector<gfx::Texture*> textures;
    std::vector<gfx::Mesh*> meshes;
    std::vector<gfx::PMesh*> progressiveMeshes;
    std::vector<std::unique_ptr<collision::CollisionModel3D>> collisionModels;
    std::vector<unsigned char> heights;
    std::vector<gfx::ImageLevel> heightNormals;

    ~PlatformLevel() {
        for (gfx::Texture* texture : textures) texture->Release();
        for (gfx::Mesh* mesh : meshes) mesh->Release();
        for (gfx::PMesh* mesh : progressiveMeshes) mesh->Release();
    }
};

bool LoadImage(gfx::Device* device, const std::string& path, bool normalMap, PlatformLevel& level) {
    gfx::Texture* texture = nullptr;
    if (FAILED(gfx::CreateTextureFromFile(device, path.c_str(), &texture))) return false;
    level.textures.push_back(texture);
    if (!normalMap) return true;
    gfx::SurfaceDesc desc{};
    gfx::Texture* bump = nullptr;
    if (FAILED(texture->GetLevelDesc(0, &desc)) ||
        FAILED(gfx::CreateTexture(device, desc.Width, desc.Height, texture->GetLevelCount(), 0, gfx::D3DFMT_A8R8G8B8,
                                  gfx::D3DPOOL_MANAGED, &bump)))
        return false;
    level.textures.push_back(bump);
    return SUCCEEDED(gfx::ComputeNormalMap(bump, texture, nullptr, 0, gfx::D3DX_CHANNEL_ALPHA, kBumpAmplitude));
}

// The height map: decoded, its samples kept, and its normal map made from red.
bool LoadHeightMap(const std::string& path, PlatformLevel& level) {
    std::vector<unsigned char> file;
    std::string error;
    gfx::Image image;
    if (!os::ReadWholeFile(path.c_str(), size_t{64} << 20, &file, &error) || !gfx::DecodeImage(file, &image, &error))
        return false;
    const gfx::ImageLevel& top = image.levels[0];
    const size_t texel = gfx::BytesPerTexel(image.format);
    const size_t red = image.format == gfx::ImageFormat::L8 ? 0 : 2;
    level.heights.resize(size_t{top.width} * top.height);
    for (size_t i = 0; i < level.heights.size(); ++i) level.heights[i] = top.pixels[i * texel + red];
    const gfx::ImageLevel colour = gfx::ConvertLevel(top, image.format, gfx::ImageFormat::X8R8G8B8);
    level.heightNormals.push_back(gfx::ComputeNormalMapLevel(colour, 0, gfx::D3DX_CHANNEL_RED, 1.0f));
    return true;
}

bool BuildCollision(gfx::Mesh* mesh, PlatformLevel& level) {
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
        BuildCollision(mesh, level) && SUCCEEDED(mesh->CloneMesh(gfx::D3DXMESH_MANAGED, kTangentLayout, device, &tangents));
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

bool IsSkyFace(const std::string& name) {
    return std::any_of(std::begin(DemoWorld::kSky), std::end(DemoWorld::kSky),
                       [&name](const char* face) { return name == face; });
}

bool PlatformLoad(gfx::Device* device, const std::vector<std::string>& media, PlatformLevel& level) {
    for (const std::string& path : media) {
        const std::string name = FileName(path);
        bool done = true;
        if (EndsWith(path, ".x")) done = LoadMesh(device, path, name != DemoWorld::kWaterMesh, level);
        else if (name == DemoWorld::kHeightMap) done = LoadHeightMap(path, level);
        else if (path.find("/textures/") != std::string::npos) done = LoadImage(device, path, !IsSkyFace(name), level);
        if (!done) {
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

    bench::Samples ourTimes, peerTimes;
    const auto runOurs = [&]() {
        const double seconds = bench::Seconds([&]() { ok = ours() && ok; });
        freeOurs();
        engine.GetMediaLog()->Clear();
        return seconds;
    };
    const auto runPeer = [&]() {
        PlatformLevel level;
        return bench::Seconds([&]() { ok = PlatformLoad(device, media, level) && ok; });
    };
    bench::Interleave(rounds, runOurs, runPeer, &ourTimes, &peerTimes);
    if (!ok) {
        std::fprintf(stderr, "a timed load failed\n");
        return 1;
    }
    std::printf("level load: %zu files after the level file, %d rounds\n", media.size(), rounds);
    bench::Report("LoadLevel vs the platform alone", "ms", 1e3, ourTimes, peerTimes);
    return 0;
}
