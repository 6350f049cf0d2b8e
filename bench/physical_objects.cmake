# A level's physical objects stepped by the physics manager against bare Bullet on the same boxes.
add_executable(bench_physical_objects physical_objects/step_bench.cpp)
target_link_libraries(bench_physical_objects PRIVATE world engine simscript platform_os platform_gfx
  platform_collision platform_physics PkgConfig::BULLET benchmark::benchmark)
ostrel_warnings(bench_physical_objects)
