# Sound effects. Included from tests/engine/CMakeLists.txt.
add_executable(sound_tests sound_manager_test.cpp)
# Until the engine library builds the sound sources itself, the tests build them.
get_target_property(engine_sources engine SOURCES)
if(NOT "SoundManager.cpp" IN_LIST engine_sources)
  target_sources(sound_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/SoundManager.cpp
    ${CMAKE_SOURCE_DIR}/engine/SoundLoading.cpp)
endif()
target_link_libraries(sound_tests PRIVATE engine platform_audio GTest::gtest_main)
ostrel_warnings(sound_tests)
gtest_discover_tests(sound_tests PROPERTIES ENVIRONMENT "${OSTREL_TEST_ENV};ALSOFT_DRIVERS=null")
