# The input controller's tests. Until engine/InputController.cpp is among the engine library's
# sources, the test program compiles it itself.
get_target_property(engine_sources engine SOURCES)
set(input_controller_sources input_controller_test.cpp ${OSTREL_NO_LEAK_CHECK})
if(NOT "InputController.cpp" IN_LIST engine_sources)
  list(APPEND input_controller_sources ${CMAKE_SOURCE_DIR}/engine/InputController.cpp)
endif()
add_executable(input_controller_tests ${input_controller_sources})
target_link_libraries(input_controller_tests PRIVATE engine platform_input GTest::gtest_main)
target_include_directories(input_controller_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(input_controller_tests PRIVATE
  DIK_KEY_TABLE="${CMAKE_SOURCE_DIR}/platform/input/dik_key_table.tsv"
  DEFAULT_BINDINGS_FILE="${CMAKE_SOURCE_DIR}/content/data/keyboard.ini")
ostrel_warnings(input_controller_tests)
gtest_discover_tests(input_controller_tests PROPERTIES ENVIRONMENT "${OSTREL_TEST_ENV}")
