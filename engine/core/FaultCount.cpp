/*
 * Prints the summary line only once faults exceed the named ones.
 */
#include "engine/core/FaultCount.h"

#include "engine/core/Services.h"

void FaultCount::Log(const char* message, const char* file) const {
    if (total > kNamedFaults) LogCount(message, file, total);
}
