# Image decoding of platform/gfx against stb_image (a benchmark peer only) on the same files.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_executable(bench_gfx_images gfx_images/image_decode_bench.cpp)
target_link_libraries(bench_gfx_images PRIVATE platform_gfx PkgConfig::STB benchmark::benchmark)
ostrel_warnings(bench_gfx_images)
