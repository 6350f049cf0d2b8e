// A small tmpfs over a folder, to see what the program does when its disk is full. It is mounted
// in a mount namespace of this test process's own (children inherit it), so nothing else on the
// machine sees it; it needs the right to mount (root, or unprivileged user namespaces), and a test
// skips where there is none.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class SmallTmpfs {
public:
    SmallTmpfs(const std::filesystem::path& folder, size_t bytes) : folder(folder) {
        if (!EnterMountNamespace()) return;
        const std::string options = "size=" + std::to_string(bytes);
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = std::string("mount: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~SmallTmpfs() {
        if (mounted) umount2(folder.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& WhyNot() const { return why; }

    // Takes every free block with one file, so the next write fails with ENOSPC.
    void Fill() const {
        const int fd = open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::vector<char> block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {}
        for (size_t size = block.size() / 2; size > 0; size /= 2)
            while (write(fd, block.data(), size) > 0) {}
        close(fd);
    }

private:
    bool EnterMountNamespace() {
        if (unshare(CLONE_NEWNS) != 0) {
            // Without root, a user namespace of our own may still allow it.
            const uid_t uid = getuid();
            const gid_t gid = getgid();
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                why = std::string("unshare: ") + std::strerror(errno);
                return false;
            }
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why = std::string("mount --make-rprivate: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    std::filesystem::path folder;
    bool mounted = false;
    std::string why;
};
