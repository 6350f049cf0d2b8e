# Particle systems at full load: their update against a plain loop moving each particle, their
# drawing against the fill limit of raw OpenGL. particles.fx is read from shaders/ beside the program:
# a copy, since files open only beneath the program's folder and a link out of it is refused.
if(IS_SYMLINK ${CMAKE_CURRENT_BINARY_DIR}/shaders)
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/shaders)
endif()
add_executable(bench_particles particles/particle_bench.cpp)
add_custom_command(TARGET bench_particles POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/content/shaders ${CMAKE_CURRENT_BINARY_DIR}/shaders)
target_link_libraries(bench_particles PRIVATE app world engine simscript platform_os platform_gfx
  benchmark::benchmark)
ostrel_warnings(bench_particles)
