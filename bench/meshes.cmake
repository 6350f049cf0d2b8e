# Collision tree against a brute-force loop; X-file loading against Assimp (a benchmark peer only).
add_executable(bench_meshes_collision meshes/collision_bench.cpp)
target_link_libraries(bench_meshes_collision PRIVATE platform_collision benchmark::benchmark)
ostrel_warnings(bench_meshes_collision)
find_package(assimp REQUIRED)
add_executable(bench_meshes_xfile meshes/xfile_load_bench.cpp)
target_link_libraries(bench_meshes_xfile PRIVATE platform_gfx assimp::assimp benchmark::benchmark)
ostrel_warnings(bench_meshes_xfile)
