# The physics layer's Advance against bare Bullet stepping the same boxes.
add_executable(bench_physics physics/physics_bench.cpp)
target_link_libraries(bench_physics PRIVATE platform_physics PkgConfig::BULLET benchmark::benchmark)
ostrel_warnings(bench_physics)
