# Frames of 10 and 100 walkers, the pawns' share per walker (bench/pawns/pawns_bench.cpp). It runs
# in a program folder of the demo's content.
include(${CMAKE_SOURCE_DIR}/cmake/WorldScene.cmake)
add_executable(bench_pawns pawns/pawns_bench.cpp)
target_link_libraries(bench_pawns PRIVATE world_scene gameplay)
ostrel_warnings(bench_pawns)
ostrel_world_program(bench_pawns)
