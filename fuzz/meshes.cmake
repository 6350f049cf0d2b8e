# X files and collision files.
ostrel_fuzzer(meshes_xfile_text meshes_xfile_text_fuzz.cpp)
target_link_libraries(meshes_xfile_text PRIVATE platform_gfx)
ostrel_fuzzer(meshes_xfile_binary meshes_xfile_binary_fuzz.cpp)
target_link_libraries(meshes_xfile_binary PRIVATE platform_gfx)
ostrel_fuzzer(meshes_col meshes_col_fuzz.cpp)
target_link_libraries(meshes_col PRIVATE world)
