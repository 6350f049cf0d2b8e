#include "engine/core/FaultCount.h"

#include <string>

#include "engine/core/Services.h"

void FaultCount::Log(const char* message) const {
    if (total > kNamedFaults) LogEngineError(message, std::to_string(total).c_str());
}
