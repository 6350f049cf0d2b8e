# Camera, fonts and queued text, menu: on the real device (leak checking off where OpenGL runs).
add_executable(display_tests camera_test.cpp menu_manager_test.cpp render_commands_test.cpp text_queue_test.cpp ${OSTREL_NO_LEAK_CHECK})
target_link_libraries(display_tests PRIVATE engine GTest::gtest_main)
ostrel_warnings(display_tests)
gtest_discover_tests(display_tests DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${OSTREL_TEST_ENV}")
# The menu tests load the demo's menu effect and images from beside the test program.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content/shaders ${CMAKE_CURRENT_BINARY_DIR}/shaders SYMBOLIC)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content/textures ${CMAKE_CURRENT_BINARY_DIR}/textures SYMBOLIC)
