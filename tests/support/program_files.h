// Files a test writes into the program's folder, where the loaders look for them: a folder of its
// own inside each content folder it uses (textures/, data/ ...), removed with everything in it at
// the end. Names come back relative to the content folder ("<own folder>/<name>"), as a data file
// would give them.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>


class ProgramFiles {
public:
    ProgramFiles() : own("test_" + std::to_string(::getpid()) + "_" + std::to_string(Counter()++)) {}
    ~ProgramFiles() {
        std::error_code ignored;
        for (const std::string& folder : folders) std::filesystem::remove_all(Program() / folder / own, ignored);
    }
    ProgramFiles(const ProgramFiles&) = delete;
    ProgramFiles& operator=(const ProgramFiles&) = delete;

    // folder is a content folder with its slash ("textures/", "data/").
    template <typename Bytes>
    std::string Write(const std::string& folder, const std::string& name, const Bytes& bytes) {
        const std::filesystem::path file = Program() / folder / own / name;
        std::filesystem::create_directories(file.parent_path());
        folders.insert(folder);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return own + "/" + name;
    }
    std::string WriteText(const std::string& folder, const std::string& name, const std::string& text) {
        return Write(folder, name, text);
    }

    // The executable's folder, as the engine finds it.
    static std::filesystem::path Program() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

private:
    static int& Counter() {
        static int counter = 0;
        return counter;
    }

    std::string own;
    std::set<std::string> folders;
};
