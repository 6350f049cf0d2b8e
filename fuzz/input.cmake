# keyboard.ini, through the input controller.
if(TARGET engine AND TARGET platform_input)
  ostrel_fuzzer(keyboard_ini_fuzzer keyboard_ini_fuzzer.cpp)
  target_link_libraries(keyboard_ini_fuzzer PRIVATE engine platform_input)
endif()
