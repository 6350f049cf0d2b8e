#include "platform/os/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>

namespace os {
namespace {

std::string WithSlashes(const char* path) {
    std::string result(path);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

bool Exists(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0;
}

// Rebuilds the path component by component, replacing each one that does not exist by a
// case-insensitive match in its folder. Components that match nothing are kept as written, so a
// file about to be created keeps its given name.
std::string ResolveCase(const std::string& path) {
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t start = path[0] == '/' ? 1 : 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::string candidate = resolved + part;
        if (!Exists(candidate)) {
            if (DIR* dir = opendir(resolved.empty() ? "." : resolved.c_str())) {
                while (dirent* entry = readdir(dir)) {
                    if (strcasecmp(entry->d_name, part.c_str()) == 0) {
                        candidate = resolved + entry->d_name;
                        break;
                    }
                }
                closedir(dir);
            }
        }
        resolved = candidate;
        if (end < path.size()) resolved += '/';
    }
    return resolved;
}

std::string PosixMode(const char* mode) {
    std::string result;
    for (const char* c = mode; *c; ++c)
        if (*c != 't') result += *c;
    return result;
}

bool IsFolder(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FILE* OpenFile(const char* path, const char* mode) {
    if (!path || !*path || !mode) return nullptr;
    std::string name = WithSlashes(path);
    if (name.back() == '/') return nullptr;
    if (!Exists(name)) name = ResolveCase(name);
    if (IsFolder(name)) return nullptr;
    return std::fopen(name.c_str(), PosixMode(mode).c_str());
}

bool ReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* error) {
    FILE* file = OpenFile(path, "rb");
    if (!file) {
        *error = "cannot open the file";
        return false;
    }
    bool read = false;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0) {
        *error = "cannot read the file";
    } else if (static_cast<unsigned long>(size) > maxBytes) {
        *error = "the file is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        std::rewind(file);
        bytes->resize(static_cast<size_t>(size));
        read = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
        if (!read) *error = "cannot read the file";
    }
    std::fclose(file);
    return read;
}

bool IsSafeRelativeName(const char* name) {
    if (!name || !*name) return false;
    const std::string path = WithSlashes(name);
    if (path[0] == '/' || path.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace os
