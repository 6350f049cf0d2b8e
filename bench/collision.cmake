# The collision manager's move test on a dense level against a brute-force loop over every object,
# interleaved in rounds (bench/support/side_by_side.h).
add_executable(bench_collision collision/move_and_collide_bench.cpp)
target_link_libraries(bench_collision PRIVATE world engine simscript platform_os platform_gfx
  platform_collision platform_physics)
ostrel_warnings(bench_collision)
