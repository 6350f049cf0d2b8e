// Linked into test programs that open a window or an OpenGL context: the system's graphics drivers
// keep allocations in libraries that are unloaded before exit, which LeakSanitizer cannot
// attribute or suppress, so leak checking is off in those programs only.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
