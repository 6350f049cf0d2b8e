# Draw-call overhead of the graphics device against raw OpenGL issuing the same draws.
if(TARGET platform_gfx)
  add_executable(gfx_draw_bench gfx/draw_overhead_bench.cpp)
  target_link_libraries(gfx_draw_bench PRIVATE platform_gfx benchmark::benchmark)
  ostrel_warnings(gfx_draw_bench)
endif()
