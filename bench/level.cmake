# The level: loading the demo level against the platform layer alone, in-process
# (bench/level/load_bench.cpp, in a program folder of the demo's content). The game frames against
# a replay of their GL calls are whole processes: bench/level/frames_bench.sh.
include(${CMAKE_SOURCE_DIR}/cmake/WorldScene.cmake)
add_executable(bench_level_load level/load_bench.cpp)
target_link_libraries(bench_level_load PRIVATE world_scene platform_collision platform_gfx platform_os)
ostrel_warnings(bench_level_load)
ostrel_world_program(bench_level_load)
