# The demo's foliage drawn by the engine against raw OpenGL drawing the same meshes, with the draw
# calls counted against the design's count (bench/foliage/foliage_bench.cpp). It runs in a program
# folder of the demo's content.
include(${CMAKE_SOURCE_DIR}/cmake/WorldScene.cmake)
add_executable(bench_foliage foliage/foliage_bench.cpp)
target_link_libraries(bench_foliage PRIVATE world_scene)
ostrel_warnings(bench_foliage)
ostrel_world_program(bench_foliage)
