add_executable(display_tests camera_test.cpp text_queue_test.cpp ${OSTREL_NO_LEAK_CHECK})
target_link_libraries(display_tests PRIVATE engine GTest::gtest_main)
ostrel_warnings(display_tests)
gtest_discover_tests(display_tests PROPERTIES ENVIRONMENT "${OSTREL_TEST_ENV}")
