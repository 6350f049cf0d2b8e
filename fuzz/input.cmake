# keyboard.ini, through the input controller. Until engine/InputController.cpp is among the engine
# library's sources, the fuzzer compiles it itself.
if(TARGET engine AND TARGET platform_input)
  get_target_property(engine_sources engine SOURCES)
  set(keyboard_ini_sources keyboard_ini_fuzzer.cpp)
  if(NOT "InputController.cpp" IN_LIST engine_sources)
    list(APPEND keyboard_ini_sources ${CMAKE_SOURCE_DIR}/engine/InputController.cpp)
  endif()
  ostrel_fuzzer(keyboard_ini_fuzzer ${keyboard_ini_sources})
  target_link_libraries(keyboard_ini_fuzzer PRIVATE engine platform_input)
endif()
