// An engine with its command names, and script files written into a folder of the program's
// folder (the test executable's), removed with the fixture.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/core/HashManager.h"
#include "engine/script/ScriptObject.h"
#include "platform/os/os.h"

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        engine.hashManager = new HashManager();
        engine.hashManager->LoadScriptCommands();
        programFolder = engine.GetExePath();
        testFolder = "g" + std::to_string(getpid()) + "/";  // short: script names have 31 characters
        std::filesystem::create_directories(programFolder / testFolder);
    }
    ~ScriptTest() override {
        scripts.clear();
        std::filesystem::remove_all(programFolder / testFolder);
    }

    // Writes "<folder>/<file>" in the program's folder; returns its full path.
    std::string WriteFile(const std::string& file, const std::string& text) const {
        const auto path = programFolder / testFolder / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string ReadFile(const std::string& file) const {
        std::ifstream in(programFolder / testFolder / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A script object over the text, registered under name with its first order.
    ScriptObject* Load(const std::string& text, const char* name = "GAME", const char* order = "INIT") {
        static int serial = 0;
        const std::string path = WriteFile("script" + std::to_string(++serial) + ".s", text);
        auto* script = new ScriptObject(path.c_str());
        script->SetName(name);
        script->SetOrder(order);
        engine.interpreter.addGlobal(name, skValue(script, false));
        scripts.emplace_back(script);
        return script;
    }

    // Calls a method or command on the script with a result that starts as "unset".
    skValue Call(ScriptObject* script, const char* method, const skArgumentList& arguments = {}) {
        skCallContext context(&engine.interpreter);
        skValue result("unset");
        script->callMethod(method, arguments, result, context);
        return result;
    }

    static bool TakeQuit() {
        os::MSG message{};
        while (os::PeekMessage(&message, nullptr, 0, 0, os::PM_REMOVE))
            if (message.message == os::WM_QUIT) return true;
        return false;
    }

    Engine engine;
    std::filesystem::path programFolder;
    std::string testFolder;
    std::vector<std::unique_ptr<ScriptObject>> scripts;
};

inline skArgumentList Arguments(std::initializer_list<skValue> values) {
    skArgumentList list;
    for (const skValue& value : values) list.append(value);
    return list;
}
