// Loading a 100k-triangle X file (text and binary) with our reader against Assimp's importer,
// both reading the same files from disk in the same run.
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/mesh_geometry.h"
#include "platform/gfx/xfile.h"

namespace {

constexpr int kGrid = 224;  // 224 x 224 quads = 100,352 triangles, 50,625 vertices

// Paths of the two generated files, which hold the same grid.
struct Files {
    std::string text, binary;
};

// A rolling grid with normals, texture coordinates and one material, written in both forms.
const Files& GetFiles() {
    // The lambda runs once, on the first call. main makes that call before any benchmark starts,
    // so writing the files is never timed.
    static const Files files = [] {
        const auto dir = std::filesystem::temp_directory_path() / "ostrel_bench_meshes";
        std::filesystem::create_directories(dir);
        Files f{(dir / "grid_text.x").string(), (dir / "grid_bin.x").string()};
        // n is vertices per side: 225 for 224 quads.
        const int n = kGrid + 1;
        std::vector<float> pos, nrm, uv;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const float h = std::sin(x * 0.1f) * std::cos(z * 0.1f);
                pos.insert(pos.end(), {x * 1.0f, h, z * 1.0f});
                // Every normal points straight up; none is derived from the heights.
                nrm.insert(nrm.end(), {0.0f, 1.0f, 0.0f});
                uv.insert(uv.end(), {x / float(kGrid), z / float(kGrid)});
            }
        std::vector<uint32_t> tri;
        for (int z = 0; z < kGrid; ++z)
            for (int x = 0; x < kGrid; ++x) {
                // a is the vertex at (x, z) and b the one a row further. At x = 0, z = 0 that is a
                // = 0 and b = 225, giving triangles (0, 225, 226) and (0, 226, 1).
                const uint32_t a = z * n + x, b = a + n;
                tri.insert(tri.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        const size_t vertices = pos.size() / 3, faces = tri.size() / 3;

        std::string t = "xof 0303txt 0032\nFrame Grid {\n Mesh {\n  " + std::to_string(vertices) + ";\n";
        char line[128];
        for (size_t i = 0; i < vertices; ++i) {
            // Every list entry ends with "," except the last, which ends with ";", as the text
            // form separates and closes lists.
            std::snprintf(line, sizeof line, "  %.6f;%.6f;%.6f;%s\n", pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2],
                          i + 1 < vertices ? "," : ";");
            t += line;
        }
        // Writes the face count, then "3;" and three indices per face. It is reused for
        // MeshNormals, whose normals are indexed exactly like the vertices.
        auto faceList = [&](std::string& s) {
            s += "  " + std::to_string(faces) + ";\n";
            for (size_t i = 0; i < faces; ++i) {
                std::snprintf(line, sizeof line, "  3;%u,%u,%u;%s\n", tri[i * 3], tri[i * 3 + 1], tri[i * 3 + 2],
                              i + 1 < faces ? "," : ";");
                s += line;
            }
        };
        faceList(t);
        t += "  MeshNormals {\n  " + std::to_string(vertices) + ";\n";
        for (size_t i = 0; i < vertices; ++i) {
            std::snprintf(line, sizeof line, "  %.6f;%.6f;%.6f;%s\n", nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2],
                          i + 1 < vertices ? "," : ";");
            t += line;
        }
        faceList(t);
        t += "  }\n  MeshTextureCoords {\n  " + std::to_string(vertices) + ";\n";
        for (size_t i = 0; i < vertices; ++i) {
            std::snprintf(line, sizeof line, "  %.6f;%.6f;%s\n", uv[i * 2], uv[i * 2 + 1], i + 1 < vertices ? "," : ";");
            t += line;
        }
        // One material, a one-entry face-index list, then a white face colour, power 0, and black
        // specular and emissive colours.
        t += "  }\n  MeshMaterialList {\n  1;\n  1;\n  0;;\n  Material {\n   1.0;1.0;1.0;1.0;;\n   0.0;\n"
             "   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n  }\n  }\n }\n}\n";
        // Binary mode keeps newlines from being translated.
        std::ofstream(f.text, std::ios::binary) << t;

        // Binary: names, braces, and integer and float lists.
        std::string b = "xof 0303bin 0032";
        // Values are appended in host byte order; the binary form is little-endian, so the file is
        // right on little-endian hosts.
        auto w16 = [&](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
        auto w32 = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
        // A name token carries its length and then the characters, without a terminating zero.
        auto name = [&](const char* s) { w16(1); w32(static_cast<uint32_t>(std::strlen(s))); b += s; };
        auto ints = [&](const std::vector<uint32_t>& v) { w16(6); w32(static_cast<uint32_t>(v.size())); for (uint32_t x : v) w32(x); };
        auto floats = [&](const std::vector<float>& v) {
            w16(7);
            w32(static_cast<uint32_t>(v.size()));
            // Floats are written as 4-byte values, matching the 32-bit float size in the header.
            b.append(reinterpret_cast<const char*>(v.data()), v.size() * 4);
        };
        // The face list is the count followed by 3 and three indices per face, so it holds 1 + 4 *
        // faces integers.
        std::vector<uint32_t> faceInts{static_cast<uint32_t>(faces)};
        for (size_t i = 0; i < faces; ++i) faceInts.insert(faceInts.end(), {3, tri[i * 3], tri[i * 3 + 1], tri[i * 3 + 2]});
        // w16(10) and w16(11) open and close each template's braces; the nesting follows the text
        // file.
        name("Frame"); name("Grid"); w16(10);
        name("Mesh"); w16(10);
        ints({static_cast<uint32_t>(vertices)}); floats(pos); ints(faceInts);
        name("MeshNormals"); w16(10); ints({static_cast<uint32_t>(vertices)}); floats(nrm); ints(faceInts); w16(11);
        name("MeshTextureCoords"); w16(10); ints({static_cast<uint32_t>(vertices)}); floats(uv); w16(11);
        name("MeshMaterialList"); w16(10); ints({1, 1, 0});
        // The same 11 material floats as the text file: 4 for colour, 1 for power, 3 specular, 3
        // emissive. The two closings after it end Material and MeshMaterialList.
        name("Material"); w16(10); floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}); w16(11); w16(11);
        // These close Mesh and then Frame.
        w16(11); w16(11);
        std::ofstream(f.binary, std::ios::binary) << b;
        return f;
    }();
    return files;
}

// A fresh XFile per iteration, so each one times a full load, including the buffers it allocates
// and frees.
void OurReader(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        gfx::XFile file;
        std::string error;
        if (!gfx::LoadXFile(path.c_str(), file, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(file.frames.data());
    }
}

// The reader and the merge into one triangle list with split vertices, as LoadMeshFromX does.
void OurMesh(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        gfx::XFile file;
        std::string error;
        gfx::meshgeo::Geometry g;
        std::vector<gfx::XMaterial> materials;
        // FromXFile runs only if loading succeeded; error then holds the message of whichever step
        // failed.
        if (!gfx::LoadXFile(path.c_str(), file, error) || !gfx::meshgeo::FromXFile(file, g, materials, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(g.vertices.data());
    }
}

// The importer is built inside the loop, so its setup counts in every iteration. flags 0 asks for
// no post-processing; the Triangulate variants are the ones that pair with OurMesh.
void AssimpImporter(benchmark::State& state, const std::string& path, unsigned flags) {
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, flags);
        if (!scene) state.SkipWithError(importer.GetErrorString());
        benchmark::DoNotOptimize(scene);
    }
}

void BM_Text_OurReader(benchmark::State& s) { OurReader(s, GetFiles().text); }
void BM_Text_Assimp(benchmark::State& s) { AssimpImporter(s, GetFiles().text, 0); }
void BM_Text_OurMesh(benchmark::State& s) { OurMesh(s, GetFiles().text); }
void BM_Text_AssimpTriangulated(benchmark::State& s) { AssimpImporter(s, GetFiles().text, aiProcess_Triangulate); }
void BM_Binary_OurReader(benchmark::State& s) { OurReader(s, GetFiles().binary); }
void BM_Binary_Assimp(benchmark::State& s) { AssimpImporter(s, GetFiles().binary, 0); }
void BM_Binary_OurMesh(benchmark::State& s) { OurMesh(s, GetFiles().binary); }
void BM_Binary_AssimpTriangulated(benchmark::State& s) { AssimpImporter(s, GetFiles().binary, aiProcess_Triangulate); }

BENCHMARK(BM_Text_OurReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_Assimp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_OurMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_AssimpTriangulated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binary_OurReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binary_Assimp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binary_OurMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binary_AssimpTriangulated)->Unit(benchmark::kMillisecond);

}  // namespace

// Repeated loads free and reallocate the same large blocks; without this, glibc hands them back to
// the system after each load and the next load spends its time on fresh pages, which a program
// loading a file once does not see. Both readers run under the same setting.
int main(int argc, char** argv) {
    // 1 << 30 is 1 GiB: blocks smaller than that come from the heap rather than separate mappings,
    // and up to that much free heap is kept.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    // Writes the files before the framework starts, so every benchmark finds them already on disk.
    GetFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
