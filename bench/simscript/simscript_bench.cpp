// Runs each benchmark script with our interpreter and its Lua 5.4 twin, and prints both times and
// their ratio; then checks that parsing time grows linearly with the method's length.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "simscript/skBoundsException.h"
#include "simscript/skException.h"
#include "simscript/skInterpreter.h"
#include "simscript/skParser.h"
#include "simscript/skScriptFileObject.h"
#include "simscript/skTreeNode.h"

namespace {

// CPU time rather than wall time, so that a busy machine disturbs the comparison less.
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double tvSeconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

constexpr int Repeats = 5;

// Best of a few runs; the result text of the last.
double runOurs(const std::string& file, std::string& result) {
  double best = 1e30;
  for (int r = 0; r < Repeats; ++r) {
    skInterpreter interpreter;
    skCallContext context(&interpreter);
    auto* settingsNode = new skTreeNode(skString("Settings"));
    auto* step = new skTreeNode(skString("increment"));
    step->setData("2");
    settingsNode->addChild(step);
    skTreeNodeObject settings("Settings", settingsNode, true);
    interpreter.addGlobal("Settings", skValue(&settings, false));
    skScriptFileObject script(file.c_str(), context);
    skValue value;
    const double start = cpuSeconds();
    script.callMethod("main", skArgumentList(), value, context);
    best = std::min(best, cpuSeconds() - start);
    result = value.asString().c_str();
  }
  return best;
}

// The Lua program's CPU time, from its own resource usage; its printed line goes to result.
double runLua(const std::string& file, std::string& result) {
  double best = 1e30;
  for (int r = 0; r < Repeats; ++r) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char program[] = "lua5.4";
    std::string path = file;
    char* args[] = {program, path.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      return -1;
    }
    char line[256] = {};
    const ssize_t got = read(out[0], line, sizeof line - 1);
    line[got > 0 ? got : 0] = 0;
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    best = std::min(best, tvSeconds(usage.ru_utime) + tvSeconds(usage.ru_stime));
    result = line;
    if (!result.empty() && result.back() == '\n') result.pop_back();
  }
  return best;
}

std::string methodOfLines(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const std::string v = "v" + std::to_string(i % 97);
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
  for (int r = 0; r < Repeats; ++r) {
    const double start = cpuSeconds();
    skParser parser(text.c_str(), "bench");
    std::unique_ptr<skMethodDefinitionNode> tree(parser.parseMethod());
    best = std::min(best, cpuSeconds() - start);
    if (!tree) std::printf("parse failed\n");
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : SIMSCRIPT_BENCH_DIR;
  // An optional second argument runs one program only ("parse" for the parse check alone).
  const std::string only = argc > 2 ? argv[2] : "";
  // A third argument "alone" skips the Lua runs (for profiling ours).
  const bool alone = argc > 3 && std::string(argv[3]) == "alone";
  std::printf("%-14s %10s %10s %7s   %s\n", "program", "ours cpu ms", "lua cpu ms", "ratio", "results (ours / lua)");
  for (const char* name : {"int_loop", "float_math", "string_build", "calls", "fields"}) {
    if (!only.empty() && only != name) continue;
    std::string ours;
    std::string lua;
    double ourTime = 0;
    try {
      ourTime = runOurs(dir + "/" + name + ".s", ours);
    } catch (const skException& e) {
      std::printf("%s: %s\n", name, e.toString().c_str());
      continue;
    } catch (const skBoundsException&) {
      std::printf("%s: index out of range\n", name);
      continue;
    }
    if (alone) {
      std::printf("%-14s %10.1f\n", name, ourTime * 1000);
      continue;
    }
    const double luaTime = runLua(dir + "/" + name + ".lua", lua);
    if (luaTime < 0) {
      std::printf("%-14s %10.1f   lua5.4 failed\n", name, ourTime * 1000);
      continue;
    }
    std::printf("%-14s %10.1f %10.1f %7.2f   %s / %s\n", name, ourTime * 1000, luaTime * 1000,
                ourTime / luaTime, ours.c_str(), lua.c_str());
  }

  if (!only.empty() && only != "parse") return 0;
  const double small = parseSeconds(methodOfLines(10000));
  const double large = parseSeconds(methodOfLines(100000));
  std::printf("\nparse 10,000 lines %.2f ms, 100,000 lines %.2f ms: %.1fx the time for 10x the lines (%s)\n",
              small * 1000, large * 1000, large / small, large / small < 15 ? "linear" : "NOT linear");
  return 0;
}
