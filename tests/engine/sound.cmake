add_executable(sound_tests sound_manager_test.cpp)
target_link_libraries(sound_tests PRIVATE engine GTest::gtest_main)
ostrel_warnings(sound_tests)
gtest_discover_tests(sound_tests DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${OSTREL_TEST_ENV}")
