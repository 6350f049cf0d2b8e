// The fuzzers of keyword data files read the input from a file, as the engine does: one scratch
// file of the process in memory, rewritten for each input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

inline const char* WriteScratchFile(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("ostrel-fuzz", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
    if (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    return path.c_str();
}
