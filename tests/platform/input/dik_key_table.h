// The key table file (index, name, code), read as the tests' reference for key codes.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace input_test {

struct DikKey {
    std::string name;
    int code;
};

inline std::vector<DikKey> ReadDikKeyTable(const char* path) {
    std::vector<DikKey> keys;
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);  // header
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        int index = 0;
        DikKey key{};
        if (fields >> index >> key.name >> key.code) keys.push_back(key);
    }
    return keys;
}

inline int DikCode(const std::vector<DikKey>& keys, const std::string& name) {
    for (const DikKey& key : keys)
        if (key.name == name) return key.code;
    return -1;
}

}  // namespace input_test
