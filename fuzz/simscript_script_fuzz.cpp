// Script files: read as a script-file object, then every child called as a method with a step budget.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/simscript_budget.h"
#include "simscript/skBoundsException.h"
#include "simscript/skException.h"
#include "simscript/skScriptFileObject.h"
#include "simscript/skTreeNode.h"

namespace {
// Set once in LLVMFuzzerInitialize and rewritten with each input.
std::string scriptPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  // The process id keeps parallel fuzzing processes off each other's file.
  scriptPath = "/tmp/simscript_script_fuzz_" + std::to_string(getpid()) + ".s";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // When the file cannot be opened the input is skipped.
  FILE* file = std::fopen(scriptPath.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  skInterpreter interpreter;
  FuzzStepBudget budget(20000);
  FuzzTraceSink sink;
  interpreter.setStepHook(&budget);
  interpreter.setTraceHook(&sink);
  skCallContext context(&interpreter);
  try {
    // Reading the file may throw; the outer catches then end the run.
    skScriptFileObject script(scriptPath.c_str(), context);
    interpreter.addGlobal("script", skValue(&script, false));
    skTreeNode* root = script.getNode();
    // At most 16 children are called, each with its index as the only argument.
    for (unsigned i = 0; root != nullptr && i < root->numChildren() && i < 16; ++i) {
      const skString name = root->childAt(i)->label();
      skArgumentList args;
      args.append(skValue(static_cast<int>(i)));
      skValue result;
      try {
        script.callMethod(name, args, result, context);
      } catch (const skException&) {
      } catch (const skBoundsException&) {
      }
      // Fetched again after each call, so the loop bound and the next label come from the node as
      // it stands after the call.
      root = script.getNode();
    }
  } catch (const skException&) {
  } catch (const skBoundsException&) {
  }
  return 0;
}
