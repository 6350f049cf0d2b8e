# The points file and its ".lst" list, read from the fuzzer's own data/ folder.
ostrel_fuzzer(points points_fuzz.cpp)
target_link_libraries(points PRIVATE gameplay engine simscript platform_os platform_gfx)
