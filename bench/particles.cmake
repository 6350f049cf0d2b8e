# Particle systems at full load, in program folders of the demo's content (particles.fx and the
# spark texture): their update against a plain loop moving each particle
# (bench/particles/update_bench.cpp), their drawing against a raw OpenGL program making the same
# draws (bench/particles/draw_bench.cpp).
include(${CMAKE_SOURCE_DIR}/cmake/WorldScene.cmake)
add_executable(bench_particles_update particles/update_bench.cpp)
target_link_libraries(bench_particles_update PRIVATE app world engine simscript platform_os platform_gfx
  benchmark::benchmark)
ostrel_warnings(bench_particles_update)
ostrel_world_program(bench_particles_update)

add_executable(bench_particles_draw particles/draw_bench.cpp)
target_link_libraries(bench_particles_draw PRIVATE app world engine simscript platform_os platform_gfx)
ostrel_warnings(bench_particles_draw)
ostrel_world_program(bench_particles_draw)
