# Media opening path of platform/media over memory. Seed corpus: fuzz/corpus/media_open/.
ostrel_fuzzer(media_open media_open_fuzz.cpp)
target_link_libraries(media_open PRIVATE platform_media PkgConfig::FFMPEG)
