# Script interpreter against Lua 5.4 (the lua5.4 binary), and parse time against method length.
add_executable(simscript_bench simscript/simscript_bench.cpp)
target_link_libraries(simscript_bench PRIVATE simscript)
target_compile_definitions(simscript_bench PRIVATE SIMSCRIPT_BENCH_DIR="${CMAKE_CURRENT_SOURCE_DIR}/simscript")
ostrel_warnings(simscript_bench)
