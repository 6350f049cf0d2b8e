# The physics file's reader.
ostrel_fuzzer(physics_file physics_file_fuzz.cpp)
target_link_libraries(physics_file PRIVATE world engine simscript platform_os)
