// The whole-process side of the script benchmark: loads a script file (and any other script files
// as globals, written Name=file), calls its "main" method and prints the result.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "simscript/skBoundsException.h"
#include "simscript/skException.h"
#include "simscript/skInterpreter.h"
#include "simscript/skScriptFileObject.h"

// Exit code 2 means a usage error, 1 a missing main or a script exception, and 0 that the result
// was printed to stdout.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: simscript_run main.s [Name=other.s ...]\n");
    return 2;
  }
  skInterpreter interpreter;
  skCallContext context(&interpreter);
  try {
    // The globals hold raw pointers taken with get(), so this vector keeps the objects alive until
    // main has returned.
    std::vector<std::unique_ptr<skScriptFileObject>> others;
    for (int i = 2; i < argc; ++i) {
      const char* equals = std::strchr(argv[i], '=');
      if (equals == nullptr) {
        std::fprintf(stderr, "expected Name=file, got %s\n", argv[i]);
        return 2;
      }
      // The name is the text before the first '=', and the file is the rest; for example,
      // "Settings=settings.s" gives "Settings" and "settings.s".
      const skString name(argv[i], static_cast<unsigned>(equals - argv[i]));
      others.push_back(std::make_unique<skScriptFileObject>(equals + 1, context));
      interpreter.addGlobal(name, skValue(others.back().get(), false));
    }
    skScriptFileObject script(argv[1], context);
    skValue result;
    // A false return is reported as a missing main.
    if (!script.callMethod("main", skArgumentList(), result, context)) {
      std::fprintf(stderr, "%s has no main method\n", argv[1]);
      return 1;
    }
    std::printf("%s\n", result.asString().c_str());
  } catch (const skException& error) {
    std::fprintf(stderr, "%s\n", error.toString().c_str());
    return 1;
  } catch (const skBoundsException& error) {
    std::fprintf(stderr, "%s\n", error.toString().c_str());
    return 1;
  }
  return 0;
}
