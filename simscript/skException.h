#pragma once

#include "simscript/skString.h"

// Base of the script errors (run-time, parse and text-tree reader errors); thrown by value and
// caught by reference.
class skException {
public:
  virtual ~skException();
  virtual skString toString() const = 0;
  virtual skString getMessage() const = 0;
};
