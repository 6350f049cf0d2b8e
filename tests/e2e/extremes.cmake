# Every script command and variable given extreme numbers in the real program; the test builds its
# script from the engine's own tables.
add_executable(e2e_extreme_tests extreme_numbers_test.cpp program_run.cpp pseudo_terminal.cpp)
target_link_libraries(e2e_extreme_tests PRIVATE app GTest::gtest_main)
target_compile_definitions(e2e_extreme_tests PRIVATE
  OSTREL_PROGRAM_DIR="${OSTREL_PROGRAM_DIR}"
  OSTREL_EXECUTABLE="$<TARGET_FILE:ostrel>")
ostrel_warnings(e2e_extreme_tests)
add_dependencies(e2e_extreme_tests ostrel program_content)
gtest_discover_tests(e2e_extreme_tests DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${OSTREL_TEST_ENV}" TIMEOUT 300)
