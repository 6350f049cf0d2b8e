#include "simscript/skExecutable.h"

#include <iostream>

#include "simscript/skCallContext.h"
#include "simscript/skInterpreter.h"

bool skExecutable::setField(const skString&, const skString&, const skValue&) { return false; }

bool skExecutable::setElement(const skValue&, const skString&, const skValue&) { return false; }

bool skExecutable::getField(const skString&, const skString&, skValue&) { return false; }

bool skExecutable::getElement(const skValue&, const skString&, skValue&) { return false; }

// The built-in functions. A known name called with the wrong number of arguments is not handled,
// except "trace", which takes any number.
bool skExecutable::callMethod(const skString& name, const skArgumentList& arguments,
                              skValue& result, skCallContext& context)
{
  const unsigned count = arguments.entries();
  if (name == "trace") {
    if (count > 0) {
      const skString line = arguments[0].asString() + "\n";
      if (skInterpreter* interpreter = context.getInterpreter())
        interpreter->trace(line);
      else
        std::cout << line << std::flush;
    }
    return true;
  }
  if (count == 1) {
    const skValue& argument = arguments[0];
    if (name == "toInt")
      result = argument.asInt();
    else if (name == "toFloat")
      result = argument.asFloat();
    else if (name == "toString")
      result = argument.asString();
    else if (name == "toChar")
      result = argument.asChar();
    else if (name == "toBool")
      result = argument.asBool();
    else if (name == "isObject")
      result = argument.type() == skValue::T_Object;
    else if (name == "length")
      result = static_cast<int>(argument.asString().length());
    else
      return false;
    return true;
  }
  if (count == 2 && name == "charAt") {
    // The whole index counts: negative or past the end gives the character 0.
    result = arguments[0].asString().at(arguments[1].asInt());
    return true;
  }
  return false;
}
