# The pawn list: records, their animation files and their names, whatever the file holds.
ostrel_fuzzer(pawn_list pawn_list_fuzz.cpp)
target_link_libraries(pawn_list PRIVATE app engine simscript platform_os)
