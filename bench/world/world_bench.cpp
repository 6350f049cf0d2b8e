// The world pieces against plain peers, side by side in one run, each pair interleaved round by
// round (the order alternating) and quoted as median and minimum with their ratios:
//   height  Terrain::GetHeight at a million random points against the same triangle arithmetic on
//           a plain float array of the same samples;
//   views   five views over the demo terrain: draw calls, triangles and frame time of the culled
//           terrain against drawing all 4096 patches;
//   files   world files of 1k, 10k and 100k objects: WorldManager::Load per object, against a plain
//           scan of the same file's tokens (read, split, converted as atof does).
// usage: bench_world [height|views|files]...   (all three without arguments)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/support/side_by_side.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "platform/os/files.h"
#include "support/program_files.h"
#include "support/world_scene.h"
#include "world/objects/WorldManager.h"
#include "world/terrain/Terrain.h"

namespace {

using bench::Interleave;
using bench::Report;
using bench::Samples;
using bench::Seconds;

// ---- height ----------------------------------------------------------------------------------

// The same triangle split and arithmetic, on a bare row-major array with no checks.
float PlainHeight(const std::vector<float>& samples, int side, float inverseSpacing, float x, float z) {
    // u is the column and v the row, in sample units. With spacing 2 (inverse 0.5), x = 7 and z =
    // 3 give u = 3.5 and v = 1.5, which is cell (1, 3) with fractions 0.5 and 0.5.
    const float u = x * inverseSpacing, v = z * inverseSpacing;
    const float cf = std::floor(u), rf = std::floor(v);
    const int c = static_cast<int>(cf), r = static_cast<int>(rf);
    const float tx = u - cf, tz = v - rf;
    // The row-major index is r * side + c, so row1 is the same column one row on. row0[1] and
    // row1[1] are the next column, which is why each cell reads its +1 neighbours.
    const float* row0 = &samples[static_cast<size_t>(r * side + c)];
    const float* row1 = row0 + side;
    // The split runs along the diagonal from top-right to bottom-left. When tx + tz < 1 the point
    // lies in the triangle of row0[0], row0[1] and row1[0]; tx = 0.25 and tz = 0.5 give row0[0] +
    // 0.25·(row0[1] − row0[0]) + 0.5·(row1[0] − row0[0]).
    if (1.0f - tx > tz) return row0[0] + tx * (row0[1] - row0[0]) + tz * (row1[0] - row0[0]);
    // Otherwise the far triangle is interpolated from row1[1] with the complementary fractions. On
    // the diagonal both formulas reduce to tx·row0[1] + tz·row1[0], so they agree there.
    return row1[1] + (1.0f - tx) * (row1[0] - row1[1]) + (1.0f - tz) * (row0[1] - row1[1]);
}

void BenchHeight(WorldScene& scene) {
    const Terrain& terrain = *scene.GetEngine().terrains[0];
    const float spacing = terrain.GetSpacing();
    // Every sample of the terrain and one beyond, so the peer's corner reads stay inside.
    const int side = kTerrainSamples + 1;
    std::vector<float> samples(static_cast<size_t>(side) * side, 0.0f);
    // Sample (r, c) goes to r * side + c, the layout PlainHeight indexes. The loops stop at
    // kTerrainSamples, so the extra row and column keep 0.0f.
    for (int r = 0; r < kTerrainSamples; ++r)
        for (int c = 0; c < kTerrainSamples; ++c) samples[static_cast<size_t>(r * side + c)] = terrain.GetHeightAt(r, c);
    // A fixed seed gives the same points, and so the same sums, on every run.
    std::mt19937 random(7);
    // Both coordinates stay below (kTerrainSamples − 1) · spacing, so u and v stay below
    // kTerrainSamples − 1 and every +1 neighbour is a real sample.
    std::uniform_real_distribution<float> across(0.0f, static_cast<float>(kTerrainSamples - 1) * spacing);
    // The two million floats are read as a million (x, z) pairs, with x at even indices and z at
    // odd ones.
    std::vector<float> points(2000000);
    for (float& p : points) p = across(random);

    // Each sum is written to this volatile so that neither timed loop can be dropped as having no
    // effect.
    volatile float sink = 0.0f;
    float oursSum = 0.0f, peerSum = 0.0f;
    const auto ours = [&] {
        return Seconds([&] {
            float sum = 0.0f;
            // Both loops add the same points in the same order, so equal sums are expected when
            // each height matches bit for bit.
            for (size_t i = 0; i < points.size(); i += 2) sum += terrain.GetHeight(points[i], points[i + 1]);
            oursSum = sum;
            sink = sum;
        });
    };
    const float inverse = 1.0f / spacing;
    const auto peer = [&] {
        return Seconds([&] {
            float sum = 0.0f;
            for (size_t i = 0; i < points.size(); i += 2) sum += PlainHeight(samples, side, inverse, points[i], points[i + 1]);
            peerSum = sum;
            sink = sum;
        });
    };
    Samples a, b;
    Interleave(21, ours, peer, &a, &b);
    // The sums compared are those of each side's last run, and they are compared exactly, with no
    // tolerance.
    std::printf("height: a million random points over the demo terrain (sums %s)\n",
                oursSum == peerSum ? "equal" : "DIFFER");
    Report("Terrain::GetHeight vs float array", "ms", 1e3, a, b);
}

// ---- views -----------------------------------------------------------------------------------

void BenchViews(WorldScene& scene) {
    Engine& engine = scene.GetEngine();
    Terrain& terrain = *engine.terrains[0];
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    const Frustum everything;  // no planes: every node passes
    struct View {
        const char* name;
        gfx::Vector3 eye, target;
    };
    const View views[] = {
        {"on the bank, towards the lake", {2760, 70, 3950}, {3060, 50, 4350}},
        {"along the river, low", {3400, 30, 2800}, {3300, 25, 3600}},
        {"over the ridge, looking down", {2000, 260, 1000}, {2300, 40, 1600}},
        {"from the corner, across it all", {200, 200, 200}, {3500, 40, 3500}},
        {"straight down from high up", {3584, 500, 3584}, {3585, 0, 3590}},
    };
    std::printf("views: the demo terrain, culled by node against all 4096 patches\n");
    for (const View& view : views) {
        scene.Look(view.eye, view.target);
        // The planes come from the camera's view-projection after Look. They are built once per
        // view and not rebuilt inside the timed frames, so every culled sample tests the same
        // planes.
        engine.BuildFrustumPlanes(engine.camera->viewProjection);
        engine.UpdateEffectInputs();
        // counts[0] belongs to the culled side and counts[1] to all patches. Each timed frame
        // overwrites its own entry, so the printed figures come from each side's last frame.
        gfx::Device::DrawCounts counts[2];
        const auto frame = [&](const Frustum& frustum, gfx::Device::DrawCounts* drawn) {
            return Seconds([&] {
                GraphicsDevice::Instance()->Clear();
                device->BeginScene();
                // The counts are reset after Clear and read right after EndRender, so they cover
                // only the terrain's calls.
                device->ResetDrawCounts();
                terrain.BeginRender(frustum);
                terrain.RenderPatches();
                terrain.EndRender();
                *drawn = device->GetDrawCounts();
                device->EndScene();
                device->Present(nullptr, nullptr, nullptr, nullptr);
                scene.ReadFrame();  // waits for the frame to be drawn
            });
        };
        Samples culled, all;
        // Both sides draw the same view; only the frustum handed to BeginRender differs.
        Interleave(9, [&] { return frame(engine.frustum, &counts[0]); }, [&] { return frame(everything, &counts[1]); },
                   &culled, &all);
        // Each ratio is culled over all, so 300 draws out of 4096 prints 0.073.
        std::printf("  %s: draws %llu / %llu = %.3f, triangles %llu / %llu = %.3f\n", view.name,
                    static_cast<unsigned long long>(counts[0].draws), static_cast<unsigned long long>(counts[1].draws),
                    static_cast<double>(counts[0].draws) / static_cast<double>(counts[1].draws),
                    static_cast<unsigned long long>(counts[0].primitives),
                    static_cast<unsigned long long>(counts[1].primitives),
                    static_cast<double>(counts[0].primitives) / static_cast<double>(counts[1].primitives));
        Report("frame time, culled vs all patches", "ms", 1e3, culled, all);
    }
}

// ---- files -----------------------------------------------------------------------------------

std::string WorldFileOf(int objects) {
    static const char* const models[] = {"crate.x", "rock.x", "tree.x"};
    constexpr int kPerGroup = 50;
    // The group count rounds up: 1000 objects make 20 groups of 50, and 1001 would make 21, the
    // last holding one object.
    std::string text = "ground_grass.bmp " + std::to_string((objects + kPerGroup - 1) / kPerGroup) + "\n";
    char line[160];
    for (int first = 0; first < objects; first += kPerGroup) {
        const int count = std::min(kPerGroup, objects - first);
        // Each group header gives its object count, then x and z of 180 times the group's column
        // and row, 40 groups to a row. Group 41 therefore reads "50 180 0 180".
        std::snprintf(line, sizeof line, "%d %d 0 %d\n", count, (first / kPerGroup % 40) * 180,
                      (first / kPerGroup / 40) * 180);
        text += line;
        for (int i = 0; i < count; ++i) {
            // The model cycles by overall index, and the other fields by the index i within the
            // group. For i = 10 they read 10 2.40 0.5 0.80 ahead of the fixed tail.
            std::snprintf(line, sizeof line, "%s %d %.2f %s %.2f TRUE NULL NULL 900 0.3 400 0.6 150 1.0 TRUE\n",
                          models[(first + i) % 3], (i * 37) % 360, (i % 7) * 0.8, i % 2 ? "S" : "0.5", (i / 7) * 0.8);
            text += line;
        }
    }
    return text;
}

// Read, split on white space, numbers converted as atof converts them.
size_t ScanTokens(const char* path) {
    std::vector<unsigned char> bytes;
    std::string error;
    // The limit is 256 MiB (256 << 20 bytes). A failed read returns 0 tokens instead of stopping
    // the bench.
    if (!os::ReadWholeFile(path, size_t{256} << 20, &bytes, &error)) return 0;
    // strtok needs a terminating NUL, and it cuts the vector's own bytes in place.
    bytes.push_back('\0');
    char* text = reinterpret_cast<char*>(bytes.data());
    size_t tokens = 0;
    double sum = 0.0;
    for (char* token = std::strtok(text, " \t\r\n"); token; token = std::strtok(nullptr, " \t\r\n")) {
        sum += std::atof(token);
        ++tokens;
    }
    // The sum feeds into the returned value, so the atof results count toward what the scan gives
    // back.
    return tokens + (sum == -1.0 ? 1 : 0);
}

void BenchFiles(WorldScene& scene) {
    Engine& engine = scene.GetEngine();
    ProgramFiles files;
    std::printf("files: WorldManager::Load against a plain token scan of the same file, per object\n");
    Samples perObject[3];
    const int sizes[3] = {1000, 10000, 100000};
    for (int s = 0; s < 3; ++s) {
        const int objects = sizes[s];
        const std::string name = files.WriteText("data/", "world_" + std::to_string(objects) + ".wld", WorldFileOf(objects));
        // Load takes the bare name, while ScanTokens reads this full path in the program's data
        // folder.
        const std::string path = (ProgramFiles::Program() / "data" / name).string();
        // If this untimed load fails, the larger sizes and the closing ratio are skipped as well.
        if (!engine.worldManager->Load(name.c_str())) {  // loads the models and the texture once
            std::printf("  the world file of %d objects does not load\n", objects);
            return;
        }
        // Each sample is one whole load divided by the object count, so the three sizes compare
        // per object.
        const auto load = [&] { return Seconds([&] { engine.worldManager->Load(name.c_str()); }) / objects; };
        const auto scan = [&] { return Seconds([&] { ScanTokens(path.c_str()); }) / objects; };
        Samples scanned;
        Interleave(objects >= 100000 ? 7 : 15, load, scan, &perObject[s], &scanned);
        Report((std::to_string(objects) + " objects: load vs scan").c_str(), "us", 1e6, perObject[s], scanned);
    }
    // A ratio of 1.0 means a 100k load costs the same per object as a 1k load. A median of 2.4 us
    // against 2.0 us prints 1.20, inside the 1.3 goal.
    std::printf("  per object, 100k against 1k: median %.2f min %.2f (goal within 1.3)\n",
                perObject[2].Median() / perObject[0].Median(), perObject[2].Min() / perObject[0].Min());
}

}  // namespace

int main(int argc, char** argv) {
    // Where /proc/loadavg cannot be opened the line is skipped. The text read keeps its newline,
    // so the format adds none.
    if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
        char text[64] = {};
        if (std::fgets(text, sizeof text, load)) std::printf("machine load (1, 5, 15 min): %s", text);
        std::fclose(load);
    }
    // All three benches share this single 320 by 240 scene and its loaded demo world.
    WorldScene scene(320, 240);
    if (!scene.Ok() || !scene.LoadDemo()) {
        std::fprintf(stderr, "the demo world does not load: %s\n", scene.Error().c_str());
        return 1;
    }
    // With no arguments every bench runs. Otherwise only the benches named run, and an unknown
    // name selects none.
    const auto wanted = [&](const char* name) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0) return true;
        return false;
    };
    // The benches run in this fixed order whatever order the arguments come in, and each runs at
    // most once.
    if (wanted("height")) BenchHeight(scene);
    if (wanted("views")) BenchViews(scene);
    if (wanted("files")) BenchFiles(scene);
    return 0;
}
