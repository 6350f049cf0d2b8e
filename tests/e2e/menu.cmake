# The demo menu in the program: a driver that is the program plus a hand on the mouse.
add_executable(menu_click_driver menu_click_driver.cpp driver_hand.cpp)
target_link_libraries(menu_click_driver PRIVATE app engine platform_os platform_gfx platform_input)
ostrel_warnings(menu_click_driver)
target_sources(e2e_tests PRIVATE menu_test.cpp)
target_compile_definitions(e2e_tests PRIVATE MENU_CLICK_DRIVER="$<TARGET_FILE:menu_click_driver>")
add_dependencies(e2e_tests menu_click_driver)
