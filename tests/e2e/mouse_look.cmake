# Mouse look in the real program on an X server of the test's own, with a driver that moves the
# real pointer through xdotool.
add_executable(mouse_look_driver mouse_look_driver.cpp driver_hand.cpp)
target_link_libraries(mouse_look_driver PRIVATE app gameplay engine platform_os platform_gfx platform_input)
ostrel_warnings(mouse_look_driver)
target_sources(e2e_tests PRIVATE mouse_look_test.cpp)
target_compile_definitions(e2e_tests PRIVATE MOUSE_LOOK_DRIVER="$<TARGET_FILE:mouse_look_driver>")
add_dependencies(e2e_tests mouse_look_driver)
