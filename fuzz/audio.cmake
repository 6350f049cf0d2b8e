# WAV reader (platform/audio). Seed corpus: fuzz/corpus/audio_wav/.
ostrel_fuzzer(audio_wav audio_wav.cpp ${CMAKE_SOURCE_DIR}/platform/audio/wave.cpp)
target_include_directories(audio_wav PRIVATE ${CMAKE_SOURCE_DIR})
