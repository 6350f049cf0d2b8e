/*
 * A content name is non-null, shorter than kPathSize bytes, and passes os::IsSafeRelativeName.
 */
#include "engine/core/Paths.h"

#include <cstring>

#include "platform/os/files.h"

bool IsContentName(const char* name) {
    return name && std::strlen(name) < static_cast<size_t>(kPathSize) && os::IsSafeRelativeName(name);
}
