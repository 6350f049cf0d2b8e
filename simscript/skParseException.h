// The compile errors of a method or expression text.
#pragma once

#include "simscript/skException.h"
#include "simscript/skParseError.h"

class skParseException : public skException {
 public:
  explicit skParseException(const skParseErrorList& errors) : m_Errors(errors) {}

  const skParseErrorList& errors() const { return m_Errors; }
  // One line per error: location:line:message near "token"
  skString toString() const override;
  // The first error's message, "" without errors.
  skString getMessage() const override;

 private:
  skParseErrorList m_Errors;
};
