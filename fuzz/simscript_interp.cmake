# Script interpreter: method texts, and script files with their methods.
ostrel_fuzzer(simscript_method_fuzz simscript_method_fuzz.cpp)
target_link_libraries(simscript_method_fuzz PRIVATE simscript)
ostrel_fuzzer(simscript_script_fuzz simscript_script_fuzz.cpp)
target_link_libraries(simscript_script_fuzz PRIVATE simscript)
# The compiled form against the tree walker on the same method texts.
ostrel_fuzzer(simscript_compiled_fuzz simscript_compiled_fuzz.cpp)
target_link_libraries(simscript_compiled_fuzz PRIVATE simscript)
