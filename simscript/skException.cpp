/*
 * Defines the out-of-line virtual destructor of the script error base.
 */
#include "simscript/skException.h"

skException::~skException() = default;
