// Sphere tests against a 10k-triangle collision model: the tree against testing every triangle.
// Both run the same sphere sequence; compare the time per test.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>

#include "platform/collision/collision.h"
#include "platform/collision/sphere_triangle.h"

namespace {

struct Scene {
    std::vector<std::array<float, 9>> triangles;
    std::unique_ptr<collision::CollisionModel3D> model;
    std::vector<std::array<float, 4>> spheres;  // x, y, z, radius
    float world[16] = {0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 50, 0, -20, 1};
};

// A bumpy 71 x 71 terrain-like grid (10,082 triangles) and a million spheres around it.
const Scene& GetScene() {
    static const Scene scene = [] {
        Scene s;
        constexpr int n = 71;
        auto height = [](int x, int z) { return 3.0f * std::sin(x * 0.3f) * std::cos(z * 0.25f); };
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const float x0 = x * 2.0f, z0 = z * 2.0f, x1 = x0 + 2, z1 = z0 + 2;
                s.triangles.push_back({x0, height(x, z), z0, x0, height(x, z + 1), z1, x1, height(x + 1, z + 1), z1});
                s.triangles.push_back({x0, height(x, z), z0, x1, height(x + 1, z + 1), z1, x1, height(x + 1, z), z0});
            }
        s.model = collision::newCollisionModel3D(false);
        for (const auto& t : s.triangles) s.model->addTriangle(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
        s.model->finalize();
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        s.spheres.resize(1000000);
        for (auto& sp : s.spheres) sp = {u(rng) * 180 - 20, u(rng) * 12 - 6, u(rng) * 180 - 60, 0.5f + u(rng) * 2};
        return s;
    }();
    return scene;
}

// Both sides test the same spheres, the first kSpheres of the scene over and over, and report how
// many of them hit, so that the two counts show the same work was done.
constexpr size_t kSpheres = 2000;

void BM_CollisionTree(benchmark::State& state) {
    const Scene& s = GetScene();
    s.model->setTransform(s.world);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& sp = s.spheres[i];
        hits += s.model->sphereCollision(sp.data(), sp[3]);
        i = i + 1 == kSpheres ? 0 : i + 1;
    }
    state.counters["hits_per_2000"] =
        static_cast<double>(hits) * kSpheres / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CollisionTree)->Iterations(kSpheres * 200);

// Every triangle tested in model space, stopping at the first contact; like the tree, it carries the
// sphere into model space once per test (the world matrix is a rotation and a translation, so the
// inverse is the transposed rotation and the radius stays).
void BM_CollisionBruteForce(benchmark::State& state) {
    const Scene& s = GetScene();
    const float* m = s.world;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& sp = s.spheres[i];
        const float d[3] = {sp[0] - m[12], sp[1] - m[13], sp[2] - m[14]};
        float centre[3];
        for (int c = 0; c < 3; ++c) centre[c] = d[0] * m[c * 4] + d[1] * m[c * 4 + 1] + d[2] * m[c * 4 + 2];
        const float r2 = sp[3] * sp[3];
        bool hit = false;
        for (const auto& t : s.triangles) {
            if (collision::PointTriangleDistanceSq(centre, &t[0], &t[3], &t[6]) <= r2) {
                hit = true;
                break;
            }
        }
        hits += hit;
        i = i + 1 == kSpheres ? 0 : i + 1;
    }
    state.counters["hits_per_2000"] =
        static_cast<double>(hits) * kSpheres / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CollisionBruteForce)->Iterations(kSpheres);

}  // namespace

BENCHMARK_MAIN();
