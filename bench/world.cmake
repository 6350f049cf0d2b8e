# The world pieces against plain peers in one run (bench/world/world_bench.cpp): terrain height
# queries against a float array, culled terrain views against all patches, world-file loading
# against a token scan. It runs in a program folder of the demo's content.
include(${CMAKE_SOURCE_DIR}/cmake/WorldScene.cmake)
add_executable(bench_world world/world_bench.cpp)
target_link_libraries(bench_world PRIVATE world_scene)
ostrel_warnings(bench_world)
ostrel_world_program(bench_world)
