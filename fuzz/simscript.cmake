# Script language readers.
ostrel_fuzzer(simscript_tree_reader simscript_tree_reader_fuzz.cpp)
target_link_libraries(simscript_tree_reader PRIVATE simscript)
