# A frame of 5,000 draws with a matrix and a texture change each: through an effect against the
# same draws with raw OpenGL uniforms, in the same process and context.
add_executable(bench_effects effects/effect_draw_bench.cpp)
target_link_libraries(bench_effects PRIVATE platform_gfx benchmark::benchmark)
ostrel_warnings(bench_effects)
