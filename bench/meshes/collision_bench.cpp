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

void BM_CollisionTree(benchmark::State& state) {
    const Scene& s = GetScene();
    s.model->setTransform(s.world);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& sp = s.spheres[i];
        hits += s.model->sphereCollision(sp.data(), sp[3]);
        i = i + 1 == s.spheres.size() ? 0 : i + 1;
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CollisionTree)->Iterations(1000000);

// Every triangle carried to world space and tested, stopping at the first contact.
void BM_CollisionBruteForce(benchmark::State& state) {
    const Scene& s = GetScene();
    const float* m = s.world;
    std::vector<std::array<float, 9>> world(s.triangles.size());
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& sp = s.spheres[i];
        const float r2 = sp[3] * sp[3];
        bool hit = false;
        for (const auto& t : s.triangles) {
            float w[3][3];
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c)
                    w[k][c] = t[k * 3] * m[c] + t[k * 3 + 1] * m[4 + c] + t[k * 3 + 2] * m[8 + c] + m[12 + c];
            if (collision::PointTriangleDistanceSq(sp.data(), w[0], w[1], w[2]) <= r2) {
                hit = true;
                break;
            }
        }
        hits += hit;
        i = i + 1 == s.spheres.size() ? 0 : i + 1;
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CollisionBruteForce)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
