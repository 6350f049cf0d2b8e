// Time per field and per local as their number grows from 1,000 to 1,000,000: a script object with
// N fields whose method reads and writes each of them, and a method assigning N distinct locals.
// The time covers what a script's first call costs (parsing the method and running it); it should
// stay flat per name.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "simscript/skInterpreter.h"
#include "simscript/skTreeNode.h"
#include "simscript/skTreeNodeObject.h"

namespace {

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds for the first call of a method "run" with the given body on an object with `fields` fields.
double firstCall(int fields, const std::string& body, std::string& result) {
  skInterpreter interpreter;
  skCallContext context(&interpreter);
  auto* root = new skTreeNode(skString("scale"));
  for (int i = 0; i < fields; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "f%d", i);
    auto* field = new skTreeNode(skString(label));
    field->setData("0");
    root->addChild(field);
  }
  auto* method = new skTreeNode(skString("run"));
  method->setData(("() {\n" + body + "}").c_str());
  root->addChild(method);
  skTreeNodeObject object("scale", root, true);
  skValue value;
  const double start = cpuSeconds();
  object.callMethod("run", skArgumentList(), value, context);
  const double seconds = cpuSeconds() - start;
  result = value.asString().c_str();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("%10s %16s %16s\n", "names", "ns per field", "ns per local");
  // Optional: the largest count, then "fields" or "locals" alone.
  const int largest = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::string only = argc > 2 ? argv[2] : "";
  for (int n = 1000; n <= largest; n *= 10) {
    std::string fieldBody;
    std::string localBody;
    for (int i = 0; i < n; ++i) {
      const std::string index = std::to_string(i);
      fieldBody.append("f").append(index).append(" = f").append(index).append(" + ").append(index).append(";\n");
      localBody.append("v").append(index).append(" = ").append(index).append(";\n");
    }
    const std::string last = std::to_string(n - 1);
    fieldBody.append("return f").append(last).append(";\n");
    localBody.append("return v").append(last).append(";\n");
    std::string fieldResult;
    std::string localResult;
    const double fieldSeconds = only == "locals" ? 0 : firstCall(n, fieldBody, fieldResult);
    const double localSeconds = only == "fields" ? 0 : firstCall(0, localBody, localResult);
    std::printf("%10d %16.0f %16.0f   (%s, %s)\n", n, fieldSeconds * 1e9 / n, localSeconds * 1e9 / n,
                fieldResult.c_str(), localResult.c_str());
  }
  return 0;
}
