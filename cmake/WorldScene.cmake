# The world scene helper (tests/support/world_scene.h), shared by the tests and the benchmarks, and
# the program folder its programs run in.
include_guard(GLOBAL)

find_package(PNG REQUIRED)
add_library(world_scene STATIC ${CMAKE_SOURCE_DIR}/tests/support/world_scene.cpp)
target_include_directories(world_scene PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(world_scene PUBLIC app world engine simscript platform_os platform_gfx PRIVATE PNG::PNG)
ostrel_warnings(world_scene)

# Puts target's executable into a program folder of its own beside it, holding copies of the
# demo's shaders, models, data and textures (files open only beneath the program folder, so links
# out of it would be refused); a program may write files of its own there without touching the
# demo's program folder.
function(ostrel_world_program target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_program)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  # Links an earlier layout left would let the copies below write into the sources.
  foreach(linked shaders models)
    if(IS_SYMLINK ${folder}/${linked})
      file(REMOVE ${folder}/${linked})
    endif()
  endforeach()
  file(REMOVE_RECURSE ${folder}/data ${folder}/textures)
  add_custom_target(${target}_content
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/content/shaders ${folder}/shaders
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/content/models ${folder}/models
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/content/data ${folder}/data
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${OSTREL_PROGRAM_DIR}/textures ${folder}/textures
    VERBATIM)
  add_dependencies(${target}_content program_content)
  add_dependencies(${target} ${target}_content)
endfunction()
