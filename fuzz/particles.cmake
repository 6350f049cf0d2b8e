# The particle data file, its textures stubbed.
ostrel_fuzzer(particles_data particles_data_fuzz.cpp)
target_link_libraries(particles_data PRIVATE world engine simscript platform_os)
