/*
 * Answers questions about the running program from the /proc/self/exe link: GetModuleFileName
 * copies its target, GetProgramFolder cuts that path after its last slash, IsProgramFile compares
 * a file with it, and the COM start and stop calls do nothing.
 */
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/os/files.h"
#include "platform/os/os.h"

namespace os {

DWORD GetModuleFileName(HINSTANCE, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // A path that does not fit is a failure, not a shorter (wrong) folder.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path ||
        static_cast<DWORD>(length) >= size)
        return 0;
    std::memcpy(buffer, path, static_cast<size_t>(length));
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

std::string GetProgramFolder() {
    char path[PATH_MAX];
    if (GetModuleFileName(nullptr, path, sizeof path) == 0) return {};
    const char* slash = std::strrchr(path, '/');
    // The slash stays, so /opt/app/bin gives /opt/app/ (slash at index 8, 9 characters); a path
    // with no slash gives an empty string.
    return slash ? std::string(path, static_cast<size_t>(slash - path) + 1) : std::string();
}

bool IsProgramFile(const char* path) {
    return IsSameFile(path, "/proc/self/exe");
}

HRESULT CoInitializeEx(void*, DWORD) { return S_OK; }

void CoUninitialize() {}

}  // namespace os
