# The effect-file reader of platform/gfx; seeds in fuzz/corpus/effect_reader/.
ostrel_fuzzer(effect_reader effect_reader_fuzz.cpp)
target_link_libraries(effect_reader PRIVATE platform_gfx)
