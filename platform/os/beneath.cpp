/*
 * Opens a path relative to a directory descriptor without resolving outside it. It first tries
 * openat2 with RESOLVE_BENEATH. Only when the kernel lacks that call does it walk the components
 * one at a time with O_NOFOLLOW. Both ways reject absolute paths and any ".." component with
 * EXDEV.
 */
#include "platform/os/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace os {
namespace {

// The components of a relative path, without empty ones and "."; false for an absolute path or
// a ".." component.
bool Split(const char* path, std::vector<std::string>* parts) {
    // "a/../b" is rejected even though it would stay inside.
    if (path[0] == '/') return false;
    std::string part;
    for (const char* c = path;; ++c) {
        if (*c != '/' && *c != '\0') {
            part += *c;
            continue;
        }
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts->push_back(part);
        part.clear();
        // Repeated or trailing slashes give empty parts, which are skipped: "./a//b/" yields {"a",
        // "b"}.
        if (*c == '\0') return true;
    }
}

}  // namespace

int OpenBeneathByKernel(int root, const char* path, int flags, mode_t mode) {
    std::vector<std::string> parts;
    if (!Split(path, &parts)) {
        errno = EXDEV;
        return -1;
    }
    open_how how{};
    how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd;
    // The kernel gets the path unchanged; Split only serves to reject it early.
    do fd = syscall(SYS_openat2, root, path, &how, sizeof how);
    while (fd < 0 && errno == EINTR);
    return static_cast<int>(fd);
}

int OpenBeneathByWalk(int root, const char* path, int flags, mode_t mode) {
    std::vector<std::string> parts;
    if (!Split(path, &parts)) {
        errno = EXDEV;
        return -1;
    }
    // An empty path or "." opens the root itself.
    if (parts.empty()) return openat(root, ".", flags | O_CLOEXEC, mode);
    int folder = root;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        // A symbolic link among the folders makes the open fail rather than be followed. errno is
        // saved because close may change it.
        const int next = openat(folder, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        if (folder != root) close(folder);
        if (next < 0) {
            errno = error;
            return -1;
        }
        folder = next;
    }
    const int fd = openat(folder, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    const int error = errno;
    if (folder != root) close(folder);
    errno = error;
    return fd;
}

int OpenBeneath(int root, const char* path, int flags, mode_t mode) {
    const int fd = OpenBeneathByKernel(root, path, flags, mode);
    // Other failures are returned as they are; only ENOSYS falls back to the walk.
    if (fd >= 0 || errno != ENOSYS) return fd;
    return OpenBeneathByWalk(root, path, flags, mode);
}

}  // namespace os
