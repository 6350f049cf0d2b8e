/*
 * Gives every script object defaults that refuse fields and elements, and implements the
 * language's built-in functions behind callMethod. callMethod turns the name into a number with
 * builtinNamed, then hands that number, the argument count and the first two arguments to
 * callBuiltin, which checks the count, converts the arguments and writes the result. builtinReads
 * answers, by the same numbers and counts, which conversion some built-ins apply to their first
 * argument, so a caller can know what will be read before calling.
 */
#include "simscript/skExecutable.h"

#include <iostream>

#include "simscript/skCallContext.h"
#include "simscript/skInterpreter.h"

// With no fields or elements, each of these accessors reports the access as unhandled and leaves
// the value untouched.
bool skExecutable::setField(const skString&, const skString&, const skValue&) { return false; }

bool skExecutable::setElement(const skValue&, const skString&, const skValue&) { return false; }

bool skExecutable::getField(const skString&, const skString&, skValue&) { return false; }

bool skExecutable::getElement(const skValue&, const skString&, skValue&) { return false; }

namespace {

// These are the numbers builtinNamed hands out and callBuiltin and builtinReads take back; None
// (0) stands for an unknown name, and reordering changes the number of every function after the
// moved one.
enum Builtin { None, Trace, ToInt, ToFloat, ToString, ToChar, ToBool, IsObject, Length, CharAt };

}  // namespace

int skExecutable::builtinNamed(const skString& name)
{
  // A linear search through a fixed table; for example "toInt" gives ToInt (2), and a name not
  // listed falls through to None.
  static const struct {
    const char* name;
    Builtin builtin;
  } names[] = {{"trace", Trace},       {"toInt", ToInt},       {"toFloat", ToFloat},
               {"toString", ToString}, {"toChar", ToChar},     {"toBool", ToBool},
               {"isObject", IsObject}, {"length", Length},     {"charAt", CharAt}};
  for (const auto& entry : names)
    if (name == entry.name)
      return entry.builtin;
  return None;
}

// A known name called with the wrong number of arguments is not handled, except "trace", which
// takes any number.
bool skExecutable::callBuiltin(int builtin, unsigned count, const skValue* first, const skValue* second,
                               skValue& result, skCallContext& context)
{
  // trace accepts any count: with none it prints nothing, past the first argument the rest are
  // ignored, and result is left unchanged, yet the call still counts as handled.
  if (builtin == Trace) {
    if (count > 0) {
      const skString line = first->asString() + "\n";
      // Text goes through the interpreter's trace, and so to its hook when one is set, when the
      // context has an interpreter; otherwise it goes straight to standard output.
      if (skInterpreter* interpreter = context.getInterpreter())
        interpreter->trace(line);
      else
        std::cout << line << std::flush;
    }
    return true;
  }
  if (builtin == CharAt) {
    if (count != 2)
      return false;
    // The whole index counts: negative or past the end gives the character 0.
    result = first->asString().at(second->asInt());
    return true;
  }
  // Every remaining function takes exactly one argument; an unknown name is refused here too,
  // before first is dereferenced.
  if (builtin == None || count != 1)
    return false;
  const skValue& argument = *first;
  switch (builtin) {
  case ToInt:
    result = argument.asInt();
    break;
  case ToFloat:
    result = argument.asFloat();
    break;
  case ToString:
    result = argument.asString();
    break;
  case ToChar:
    result = argument.asChar();
    break;
  case ToBool:
    result = argument.asBool();
    break;
  case IsObject:
    result = argument.type() == skValue::T_Object;
    break;
  // Only Length reaches this branch, since None was refused above and every other number has its
  // own case.
  default: // Length
    // Measures the argument's text form, not a count of elements.
    result = static_cast<int>(argument.asString().length());
    break;
  }
  return true;
}

char skExecutable::builtinReads(int builtin, unsigned count, unsigned index)
{
  // Only the first argument is described; every later index gives 0.
  if (index != 0)
    return 0;
  switch (builtin) {
  case Trace:
    return count > 0 ? 't' : 0;
  case CharAt:
    return count == 2 ? 't' : 0;
  case ToInt:
    return count == 1 ? 'i' : 0;
  case ToFloat:
    return count == 1 ? 'f' : 0;
  case ToString:
  case Length:
    return count == 1 ? 't' : 0;
  default:
    return 0;
  }
}

// The built-in functions.
bool skExecutable::callMethod(const skString& name, const skArgumentList& arguments,
                              skValue& result, skCallContext& context)
{
  // Missing arguments are passed as null pointers, and the count checks in callBuiltin keep them
  // from being dereferenced.
  const unsigned count = arguments.entries();
  return callBuiltin(builtinNamed(name), count, count > 0 ? &arguments[0] : nullptr,
                     count > 1 ? &arguments[1] : nullptr, result, context);
}
