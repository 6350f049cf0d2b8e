# Animation: one pawn's update through the controller against a plain loop over arrays; loading an
# animated model against Assimp's importer (libassimp-dev, a benchmark peer only).
add_executable(bench_animation_update animation/update_bench.cpp)
target_link_libraries(bench_animation_update PRIVATE platform_gfx benchmark::benchmark)
ostrel_warnings(bench_animation_update)
find_package(assimp QUIET)
if(assimp_FOUND)
  add_executable(bench_animation_load animation/load_bench.cpp)
  target_link_libraries(bench_animation_load PRIVATE platform_gfx assimp::assimp benchmark::benchmark)
  ostrel_warnings(bench_animation_load)
else()
  message(STATUS "libassimp-dev not found: the animated-model load benchmark is not built")
endif()
