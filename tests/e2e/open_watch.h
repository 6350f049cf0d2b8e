// Tells a test the moment the program opens a file (inotify's IN_OPEN), so that it can act while
// the work that follows the opening is under way, however fast the build runs it.
#pragma once

#include <filesystem>

class OpenWatch {
public:
    // Watches the file, which must exist; openings before the watch are not seen, so make the
    // watch after writing the file and before starting the program.
    explicit OpenWatch(const std::filesystem::path& file);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // True once the file has been opened since the watch began; false after timeoutSeconds.
    bool WaitForOpen(double timeoutSeconds);

private:
    int watcher = -1;
};
