# Particle systems at full load: their update against a plain loop moving each particle, their
# drawing against the fill limit of raw OpenGL. particles.fx is read from shaders/ beside the program.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content/shaders ${CMAKE_CURRENT_BINARY_DIR}/shaders SYMBOLIC)
add_executable(bench_particles particles/particle_bench.cpp)
target_link_libraries(bench_particles PRIVATE app world engine simscript platform_os platform_gfx
  benchmark::benchmark)
ostrel_warnings(bench_particles)
