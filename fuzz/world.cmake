# The world's readers of outside input, with no device: height images to samples, the world file,
# and six sky faces (one input cut in six) into a cube map. Water adds no format of its own.
ostrel_fuzzer(world_heightmap world_heightmap_fuzz.cpp)
target_link_libraries(world_heightmap PRIVATE world platform_gfx)
ostrel_fuzzer(world_file world_file_fuzz.cpp)
target_link_libraries(world_file PRIVATE world)
ostrel_fuzzer(world_sky_faces world_sky_faces_fuzz.cpp)
target_link_libraries(world_sky_faces PRIVATE world platform_gfx)
