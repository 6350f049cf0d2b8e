# Animated X files: hierarchy, skins and controller, without a device.
ostrel_fuzzer(animation_xfile animation_xfile_fuzz.cpp)
target_link_libraries(animation_xfile PRIVATE platform_gfx)
