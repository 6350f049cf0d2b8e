// Our script interpreter against Lua 5.4 on ten programs and their Lua twins, measured alike both
// ways: in-process (load, then time only the call of main; Lua through its library) and as whole
// processes (simscript_run against the lua5.4 program). Runs of the four sides are interleaved;
// the results of all four must match. Then memory per script call and per child a for-each loop
// visits (a counting allocator), and the parse time against method length.
#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "simscript/skBoundsException.h"
#include "simscript/skException.h"
#include "simscript/skInterpreter.h"
#include "simscript/skParser.h"
#include "simscript/skScriptFileObject.h"
#include "simscript/skTreeNode.h"

// Counting allocator: every allocation of the process while counting is on.
namespace {
bool g_counting = false;
unsigned long long g_allocations = 0;
unsigned long long g_bytes = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting) {
    ++g_allocations;
    g_bytes += size;
  }
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

struct Program {
  const char* name;
  const char* what;
  std::vector<std::string> globals;  // Name=file.s, loaded as further script objects
};

const Program programs[] = {
    {"int_loop", "int arithmetic in a for loop", {}},
    {"float_math", "float arithmetic", {}},
    {"string_build", "# in loops", {}},
    {"calls", "recursive fib(25)", {}},
    {"fields", "field and global reads, field writes", {"Settings=settings.s"}},
    {"order", "an order method: fields of self, methods of another object", {"Target=target.s"}},
    {"tree_each", "for each over 1,000 children summing a field", {}},
    {"fib27", "recursive fib(27)", {}},
    {"strings", "string building and comparison with # and =", {}},
    // 500 passes over 200 children, each read for four fields, two to four of them converted by a
    // built-in function, and a nested loop over its own list of one to three children. Ours reads
    // the fields from the script file's text tree and converts with toInt; Lua holds the same
    // numbers in tables and converts with math.floor (a local), so it parses no text.
    {"unit_fields", "fields of children in nested for-each loops, with conversions", {}},
};

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double tvSeconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

struct Run {
  double seconds = -1;  // negative: failed
  std::string result;
};

// Ours in-process: a fresh interpreter, the files loaded, then only the call of "main" timed.
Run oursInProcess(const std::string& dir, const Program& program) {
  Run run;
  try {
    skInterpreter interpreter;
    skCallContext context(&interpreter);
    std::vector<std::unique_ptr<skScriptFileObject>> others;
    for (const std::string& global : program.globals) {
      const size_t equals = global.find('=');
      others.push_back(std::make_unique<skScriptFileObject>((dir + "/" + global.substr(equals + 1)).c_str(), context));
      interpreter.addGlobal(global.substr(0, equals).c_str(), skValue(others.back().get(), false));
    }
    skScriptFileObject script((dir + "/" + program.name + ".s").c_str(), context);
    skValue value;
    const double start = cpuSeconds();
    script.callMethod("main", skArgumentList(), value, context);
    run.seconds = cpuSeconds() - start;
    run.result = value.asString().c_str();
  } catch (const skException& e) {
    run.result = e.toString().c_str();
  } catch (const skBoundsException& e) {
    run.result = e.toString().c_str();
  }
  return run;
}

// Lua in-process: a fresh state, the chunk loaded and run (it defines main), then only the call of
// main timed.
Run luaInProcess(const std::string& dir, const Program& program) {
  Run run;
  lua_State* state = luaL_newstate();
  luaL_openlibs(state);
  lua_pushboolean(state, 1);
  lua_setglobal(state, "embedded");
  if (luaL_dofile(state, (dir + "/" + program.name + ".lua").c_str()) != LUA_OK) {
    run.result = lua_tostring(state, -1);
    lua_close(state);
    return run;
  }
  lua_getglobal(state, "main");
  const double start = cpuSeconds();
  const int status = lua_pcall(state, 0, 1, 0);
  const double seconds = cpuSeconds() - start;
  if (status == LUA_OK) run.seconds = seconds;
  if (const char* text = lua_tostring(state, -1)) run.result = text;
  lua_close(state);
  return run;
}

// A whole process: its CPU time (user and system) from its own resource usage, its first line.
Run process(std::vector<std::string> arguments) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  char line[256] = {};
  size_t got = 0;
  for (ssize_t n = 0; got < sizeof line - 1 && (n = read(out[0], line + got, sizeof line - 1 - got)) > 0;)
    got += static_cast<size_t>(n);
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.result.assign(line, got);
  if (const size_t end = run.result.find('\n'); end != std::string::npos) run.result.resize(end);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    run.seconds = tvSeconds(usage.ru_utime) + tvSeconds(usage.ru_stime);
  return run;
}

Run oursProcess(const std::string& runner, const std::string& dir, const Program& program) {
  std::vector<std::string> arguments{runner, dir + "/" + program.name + ".s"};
  for (const std::string& global : program.globals) {
    const size_t equals = global.find('=');
    arguments.push_back(global.substr(0, equals + 1) + dir + "/" + global.substr(equals + 1));
  }
  return process(arguments);
}

Run luaProcess(const std::string& dir, const Program& program) {
  return process({"lua5.4", dir + "/" + program.name + ".lua"});
}

struct Times {
  std::vector<double> seconds;
  double median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  double minimum() const { return *std::min_element(seconds.begin(), seconds.end()); }
};

// Allocations and bytes per call of a method with eight locals (four parameters, four assigned).
void memoryPerCall() {
  const char* text =
      "bench {\n"
      "  m [(a, b, c, d) { e = a + b; f = c * d; g = e - f; h = g + 1; return h; }]\n"
      "  main [() { for i = 0 to 100000 { x = m(i, 2, 3, 4); } return x; }]\n"
      "}\n";
  const char* path = "/tmp/simscript_bench_alloc.s";
  if (FILE* file = std::fopen(path, "w")) {
    std::fputs(text, file);
    std::fclose(file);
  }
  skInterpreter interpreter;
  skCallContext context(&interpreter);
  skScriptFileObject script(path, context);
  skValue value;
  script.callMethod("main", skArgumentList(), value, context);  // parses and warms up
  g_allocations = g_bytes = 0;
  g_counting = true;
  script.callMethod("main", skArgumentList(), value, context);
  g_counting = false;
  std::remove(path);
  std::printf("\nmemory: a call of a method with 8 locals: %.3f allocations, %.1f bytes per call (result %s)\n",
              static_cast<double>(g_allocations) / 100000, static_cast<double>(g_bytes) / 100000,
              value.asString().c_str());
}

// Allocations per child visited by unit_fields' main, in a call after the first (which parses the
// method and makes the objects and iterators its loops go on using).
void memoryPerChild(const std::string& dir) {
  constexpr int passes = 500;  // main's loop
  skInterpreter interpreter;
  skCallContext context(&interpreter);
  skScriptFileObject script((dir + "/unit_fields.s").c_str(), context);
  const skTreeNode* units = script.getNode()->findChild("units");
  if (units == nullptr) {
    std::printf("memory: unit_fields.s has no units\n");
    return;
  }
  unsigned long long children = units->numChildren();
  for (unsigned i = 0; i < units->numChildren(); ++i)
    if (const skTreeNode* gear = units->childAt(i)->findChild("gear")) children += gear->numChildren();
  skValue value;
  script.callMethod("main", skArgumentList(), value, context);
  g_allocations = g_bytes = 0;
  g_counting = true;
  script.callMethod("main", skArgumentList(), value, context);
  g_counting = false;
  const double visits = static_cast<double>(children) * passes;
  std::printf("memory: unit_fields visits %.0f children a call: %.3f allocations, %.1f bytes per child (result %s)\n",
              visits, static_cast<double>(g_allocations) / visits, static_cast<double>(g_bytes) / visits,
              value.asString().c_str());
}

std::string methodOfLines(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    std::string v = "v";
    v += std::to_string(i % 97);
    switch (i % 4) {
      case 0: text += v + " = " + v + " * 2 + (a - b) / 3;\n"; break;
      case 1: text += "if (" + v + " > 10 and not done) { total = total # \"x\"; }\n"; break;
      case 2: text += "self.items[" + std::to_string(i) + "] = f(" + v + ", 1.5, 'c');\n"; break;
      default: text += "while (" + v + " < 3) { " + v + " = " + v + " + 1; }\n"; break;
    }
  }
  return text;
}

double parseSeconds(const std::string& text) {
  double best = 1e30;
  for (int r = 0; r < 5; ++r) {
    const double start = cpuSeconds();
    skParser parser(text.c_str(), "bench");
    std::unique_ptr<skMethodDefinitionNode> tree(parser.parseMethod());
    best = std::min(best, cpuSeconds() - start);
    if (!tree) std::printf("parse failed\n");
  }
  return best;
}

void printRow(const char* name, const Times& ours, const Times& lua) {
  std::printf("%-13s %8.1f %8.1f %8.1f %8.1f %7.2f %7.2f\n", name, ours.median() * 1e3, ours.minimum() * 1e3,
              lua.median() * 1e3, lua.minimum() * 1e3, ours.median() / lua.median(),
              ours.minimum() / lua.minimum());
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = SIMSCRIPT_BENCH_DIR;
  std::string runner = SIMSCRIPT_RUNNER;
  std::string only;
  int rounds = 11;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--only" && i + 1 < argc) only = argv[++i];
    else if (argument == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (argument == "--runner" && i + 1 < argc) runner = argv[++i];
    else {
      std::fprintf(stderr, "usage: simscript_bench [--runs N] [--only program|memory|parse] [--dir folder] [--runner simscript_run]\n");
      return 2;
    }
  }
  bool failed = false;
  std::vector<std::string> names;
  std::vector<Times> inOurs, inLua, procOurs, procLua;
  for (const Program& program : programs) {
    if (!only.empty() && only != program.name) continue;
    Times times[4];
    std::string results[4];
    for (int r = 0; r < rounds; ++r) {
      const Run runs[4] = {oursInProcess(dir, program), luaInProcess(dir, program), oursProcess(runner, dir, program),
                           luaProcess(dir, program)};
      for (int side = 0; side < 4; ++side) {
        if (runs[side].seconds < 0 || (r > 0 && runs[side].result != results[side])) {
          std::printf("%s: side %d failed or changed: %s\n", program.name, side, runs[side].result.c_str());
          return 1;
        }
        times[side].seconds.push_back(runs[side].seconds);
        results[side] = runs[side].result;
      }
    }
    if (results[0] != results[1] || results[0] != results[2] || results[0] != results[3]) {
      std::printf("%s: results differ: ours %s, lua %s, ours (process) %s, lua (process) %s\n", program.name,
                  results[0].c_str(), results[1].c_str(), results[2].c_str(), results[3].c_str());
      failed = true;
    } else {
      std::printf("%-13s result %-16s %s\n", program.name, results[0].c_str(), program.what);
    }
    names.push_back(program.name);
    inOurs.push_back(times[0]);
    inLua.push_back(times[1]);
    procOurs.push_back(times[2]);
    procLua.push_back(times[3]);
  }
  if (!names.empty()) {
    std::printf("\nCPU ms over %d interleaved rounds; ratio = ours / Lua 5.4 (of medians, of minimums)\n", rounds);
    std::printf("%-13s %8s %8s %8s %8s %7s %7s\n", "in-process", "ours med", "ours min", "lua med", "lua min",
                "r(med)", "r(min)");
    for (size_t i = 0; i < names.size(); ++i) printRow(names[i].c_str(), inOurs[i], inLua[i]);
    std::printf("%-13s %8s %8s %8s %8s %7s %7s\n", "process", "ours med", "ours min", "lua med", "lua min", "r(med)",
                "r(min)");
    for (size_t i = 0; i < names.size(); ++i) printRow(names[i].c_str(), procOurs[i], procLua[i]);
  }

  if (only.empty() || only == "memory") {
    memoryPerCall();
    memoryPerChild(dir);
  }
  if (only.empty() || only == "parse") {
    const double small = parseSeconds(methodOfLines(10000));
    const double large = parseSeconds(methodOfLines(100000));
    // Caches make the larger tree somewhat dearer per line; a quadratic parse would take ~100x.
    std::printf("\nparse 10,000 lines %.2f ms, 100,000 lines %.2f ms: %.1fx the time for 10x the lines (%s)\n",
                small * 1000, large * 1000, large / small, large / small < 25 ? "linear" : "NOT linear");
  }
  return failed ? 1 : 0;
}
