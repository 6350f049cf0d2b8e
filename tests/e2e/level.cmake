# Levels in the real program, and a driver that plays one through the keyboard and a virtual game
# controller.
add_executable(level_input_driver level_input_driver.cpp driver_hand.cpp)
target_link_libraries(level_input_driver PRIVATE app gameplay engine platform_os platform_gfx platform_input)
ostrel_warnings(level_input_driver)
target_sources(e2e_tests PRIVATE level_test.cpp)
target_compile_definitions(e2e_tests PRIVATE LEVEL_INPUT_DRIVER="$<TARGET_FILE:level_input_driver>")
add_dependencies(e2e_tests level_input_driver)
# The demo's own game script on the demo level, played by a driver that reads what it finds in the
# engine: the crates, the scope, the view from behind, the blast and the shore.
add_executable(demo_play_driver demo_play_driver.cpp driver_hand.cpp)
target_link_libraries(demo_play_driver PRIVATE app gameplay world engine platform_os platform_gfx platform_input)
ostrel_warnings(demo_play_driver)
target_compile_definitions(e2e_tests PRIVATE DEMO_PLAY_DRIVER="$<TARGET_FILE:demo_play_driver>")
add_dependencies(e2e_tests demo_play_driver)
