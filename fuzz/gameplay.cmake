# The weapons, projectiles and trigger files, without a device (MODEL# builds the demo's meshes in
# memory; the trigger script is stubbed).
if(TARGET gameplay)
  ostrel_fuzzer(gameplay_weapons_file gameplay_weapons_file_fuzz.cpp)
  target_compile_definitions(gameplay_weapons_file PRIVATE OSTREL_FUZZ_MODELS="${CMAKE_SOURCE_DIR}/content/models")
  target_link_libraries(gameplay_weapons_file PRIVATE gameplay engine platform_os platform_gfx)
  ostrel_fuzzer(gameplay_projectiles_file gameplay_projectiles_file_fuzz.cpp)
  target_link_libraries(gameplay_projectiles_file PRIVATE gameplay engine platform_os)
  ostrel_fuzzer(gameplay_trigger_file gameplay_trigger_file_fuzz.cpp)
  target_link_libraries(gameplay_trigger_file PRIVATE gameplay engine platform_os)
endif()
