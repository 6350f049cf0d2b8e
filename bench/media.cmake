# Video and track playback of platform/media against a bare libavcodec decode of the same files.
# Needs ffmpeg (the command) to make its files: bash tools/install-packages.sh --bench.
add_executable(bench_media media/media_bench.cpp)
target_link_libraries(bench_media PRIVATE platform_media platform_gfx platform_audio PkgConfig::FFMPEG)
ostrel_warnings(bench_media)
