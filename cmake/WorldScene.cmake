# The world scene helper (tests/support/world_scene.h), shared by the tests and the benchmarks, and
# the program folder its programs run in.
include_guard(GLOBAL)

find_package(PNG REQUIRED)
add_library(world_scene STATIC ${CMAKE_SOURCE_DIR}/tests/support/world_scene.cpp)
target_include_directories(world_scene PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(world_scene PUBLIC app world engine simscript platform_os platform_gfx PRIVATE PNG::PNG)
ostrel_warnings(world_scene)

# Puts target's executable into a program folder of its own beside it: the demo's shaders and models
# as they are, and real data/ and textures/ folders holding links to the demo's files, so a program
# may write files of its own there without touching the demo's program folder.
function(ostrel_world_program target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_program)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  file(MAKE_DIRECTORY ${folder}/data ${folder}/textures)
  foreach(linked shaders models)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content/${linked} ${folder}/${linked} SYMBOLIC)
  endforeach()
  file(GLOB content_textures RELATIVE ${CMAKE_SOURCE_DIR}/content/textures
       ${CMAKE_SOURCE_DIR}/content/textures/*.bmp ${CMAKE_SOURCE_DIR}/content/textures/*.png)
  foreach(texture ${content_textures} ${OSTREL_WORLD_TEXTURES})
    file(CREATE_LINK ${OSTREL_PROGRAM_DIR}/textures/${texture} ${folder}/textures/${texture} SYMBOLIC)
  endforeach()
  file(GLOB content_data RELATIVE ${CMAKE_SOURCE_DIR}/content/data ${CMAKE_SOURCE_DIR}/content/data/*)
  foreach(data ${content_data})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content/data/${data} ${folder}/data/${data} SYMBOLIC)
  endforeach()
  add_dependencies(${target} program_content)
endfunction()
