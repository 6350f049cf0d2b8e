// A temporary folder for tests, removed with everything in it at the end of the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// Owns a folder made by mkdtemp and deletes it, with all its contents, when destroyed.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X's in place with unique characters and creates the folder, so
        // the pattern must be a writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    // Copying is deleted so that only one object removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Creates any parent folders first and returns the file's full path.
    std::string Write(const std::string& name, const std::string& text) const {
        const auto file = path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path path;
};
