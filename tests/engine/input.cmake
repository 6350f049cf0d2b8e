add_executable(input_controller_tests input_controller_test.cpp ${OSTREL_NO_LEAK_CHECK})
target_link_libraries(input_controller_tests PRIVATE engine GTest::gtest_main)
target_compile_definitions(input_controller_tests PRIVATE
  DIK_KEY_TABLE="${CMAKE_SOURCE_DIR}/platform/input/dik_key_table.tsv"
  DEFAULT_BINDINGS_FILE="${CMAKE_SOURCE_DIR}/content/data/keyboard.ini")
ostrel_warnings(input_controller_tests)
gtest_discover_tests(input_controller_tests DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${OSTREL_TEST_ENV}")
