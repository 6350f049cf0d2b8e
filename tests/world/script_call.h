// Calls a world command as a script calls it: through a script object over an empty script in
// data/<folder>/, with the engine's command names loaded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Engine.h"
#include "engine/core/HashManager.h"
#include "engine/script/ScriptObject.h"

class ScriptCall {
public:
    // folder: beneath the program's data/, removed by the caller.
    ScriptCall(Engine& engine, const std::filesystem::path& folder) : engine(engine) {
        engine.hashManager->LoadScriptCommands();
        const std::filesystem::path path = folder / "call.s";
        std::ofstream(path) << "call { }";
        script = std::make_unique<ScriptObject>(path.string().c_str());
        script->SetName("call");
    }

    skValue operator()(const char* command, std::initializer_list<skValue> values) {
        skArgumentList arguments;
        for (const skValue& value : values) arguments.append(value);
        skCallContext context(&engine.interpreter);
        skValue result("unset");
        EXPECT_TRUE(script->callMethod(command, arguments, result, context)) << command;
        return result;
    }

private:
    Engine& engine;
    std::unique_ptr<ScriptObject> script;
};
