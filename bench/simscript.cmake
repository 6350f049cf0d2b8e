# Script interpreter against Lua 5.4 (liblua5.4-dev in-process, the lua5.4 program as a process).
pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua5.4)
add_executable(simscript_run simscript/script_run.cpp)
target_link_libraries(simscript_run PRIVATE simscript)
ostrel_warnings(simscript_run)
add_executable(simscript_bench simscript/simscript_bench.cpp)
target_link_libraries(simscript_bench PRIVATE simscript PkgConfig::LUA54)
target_compile_definitions(simscript_bench PRIVATE SIMSCRIPT_BENCH_DIR="${CMAKE_CURRENT_SOURCE_DIR}/simscript"
  SIMSCRIPT_RUNNER="$<TARGET_FILE:simscript_run>")
add_dependencies(simscript_bench simscript_run)
ostrel_warnings(simscript_bench)
# Time per field and per local from 1,000 to 1,000,000 names.
add_executable(simscript_scale_bench simscript/scale_bench.cpp)
target_link_libraries(simscript_scale_bench PRIVATE simscript)
ostrel_warnings(simscript_scale_bench)
