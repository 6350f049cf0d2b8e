# Weapons, shots and triggers in the real program, with a driver that holds the fire key.
add_executable(weapon_fire_driver weapon_fire_driver.cpp driver_hand.cpp)
target_link_libraries(weapon_fire_driver PRIVATE app gameplay engine platform_os platform_gfx platform_input)
ostrel_warnings(weapon_fire_driver)
target_sources(e2e_tests PRIVATE weapons_test.cpp)
target_compile_definitions(e2e_tests PRIVATE WEAPON_FIRE_DRIVER="$<TARGET_FILE:weapon_fire_driver>")
add_dependencies(e2e_tests weapon_fire_driver)
