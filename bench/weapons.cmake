# Weapons: 199 shots in a generated level through ProjectileManager::Update (the engine's tests, boxes
# before triangles and bone volumes) against the same update testing everything, interleaved in rounds.
add_executable(bench_weapons_projectiles weapons/projectile_bench.cpp)
target_link_libraries(bench_weapons_projectiles PRIVATE gameplay world engine simscript platform_os platform_gfx
  platform_collision platform_physics)
ostrel_warnings(bench_weapons_projectiles)

# Whole demo frames with 0, 50 and 199 shots in flight, interleaved in one run, in a program folder
# of the demo's content.
include(${CMAKE_SOURCE_DIR}/cmake/WorldScene.cmake)
add_executable(bench_weapons_frame weapons/shot_frame_bench.cpp)
target_link_libraries(bench_weapons_frame PRIVATE app gameplay world engine simscript platform_os platform_gfx
  platform_input platform_audio)
ostrel_warnings(bench_weapons_frame)
ostrel_world_program(bench_weapons_frame)
# The demo's scripts and sounds too: the frames run its game script.
add_custom_command(TARGET bench_weapons_frame POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/content/scripts
    ${CMAKE_CURRENT_BINARY_DIR}/bench_weapons_frame_program/scripts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${OSTREL_PROGRAM_DIR}/sounds
    ${CMAKE_CURRENT_BINARY_DIR}/bench_weapons_frame_program/sounds)
