# The foliage file's reader, with the forests and grass managers it fills.
ostrel_fuzzer(foliage_file foliage_file_fuzz.cpp)
target_link_libraries(foliage_file PRIVATE world engine simscript platform_os platform_gfx)
