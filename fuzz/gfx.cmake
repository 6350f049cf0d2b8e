# Image readers of platform/gfx, one target each; seeds in fuzz/corpus/<target>/.
foreach(reader bmp png jpeg tga dds)
  string(SUBSTRING ${reader} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${reader} 1 -1 rest)
  ostrel_fuzzer(gfx_${reader} gfx_images.cpp)
  target_compile_definitions(gfx_${reader} PRIVATE GFX_IMAGE_READER=Decode${first}${rest})
  target_link_libraries(gfx_${reader} PRIVATE platform_gfx)
endforeach()
