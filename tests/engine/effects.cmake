# Effects, render targets and overlay on the real device (a program of their own, since leak
# checking is off where OpenGL runs).
add_executable(engine_effect_tests
  effect_files_test.cpp
  effect_setters_test.cpp
  overlay_test.cpp
  render_target_test.cpp
  ${OSTREL_NO_LEAK_CHECK}
)
target_link_libraries(engine_effect_tests PRIVATE engine GTest::gtest_main)
gtest_discover_tests(engine_effect_tests PROPERTIES ENVIRONMENT "${OSTREL_TEST_ENV}")
# The effect tests load the demo's effect files from shaders/ beside the test program.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content/shaders ${CMAKE_CURRENT_BINARY_DIR}/shaders SYMBOLIC)
