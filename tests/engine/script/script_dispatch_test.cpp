#include <string>

#include "script_fixture.h"
#include "simscript/skBoundsException.h"
#include "simscript/skRuntimeException.h"

namespace {

class Dispatch : public ScriptTest {
protected:
    // The error a method call raises, "" when none.
    std::string ErrorOf(ScriptObject* script, const char* method) {
        try {
            Call(script, method);
        } catch (const skRuntimeException& error) {
            return error.getMessage().c_str();
        }
        return "";
    }
};

TEST_F(Dispatch, CommandsComeBeforeTheScriptsOwnMethods) {
    ScriptObject* script = Load(R"(test {
        ran [none]
        ShutDown [() { ran = "script ShutDown"; }]
        SetTexture [() { ran = "script SetTexture"; }]
        CallShutDown [() { ShutDown(); }]
        CallSetTexture [() { SetTexture(); }]
    })");
    // A command runs instead of the method of the same name.
    EXPECT_EQ(ErrorOf(script, "CallShutDown"), "");
    EXPECT_TRUE(engine.quit);
    skValue ran;
    script->getField("ran", "", ran);
    EXPECT_EQ(ran.asString(), "none");
    // One letter off a command name is the script's own method.
    EXPECT_EQ(ErrorOf(script, "CallSetTexture"), "");
    script->getField("ran", "", ran);
    EXPECT_EQ(ran.asString(), "script SetTexture");
}

TEST_F(Dispatch, OrderNamedLikeACommandRunsTheCommand) {
    ScriptObject* script = Load("test { }", "GAME", "ShutDown");
    script->RunOrder();
    EXPECT_TRUE(engine.quit);
}

TEST_F(Dispatch, NamesTooLongForTheNameBufferAreNoCommands) {
    const std::string longName(40, 'N');
    ScriptObject* script = Load("test { " + longName + " [() { return 7; }] }");
    EXPECT_EQ(Call(script, longName.c_str()).asInt(), 7);
    // "ShutDown" followed by 30 more letters is not cut down to the command.
    const std::string shutDownLong = "ShutDown" + std::string(30, 'x');
    skValue result;
    skCallContext context(&engine.interpreter);
    EXPECT_FALSE(script->callMethod(shutDownLong.c_str(), {}, result, context));
    EXPECT_FALSE(engine.quit);
}

TEST_F(Dispatch, MissingArgumentsThrowExtraArgumentsAreIgnored) {
    ScriptObject* script = Load("test { }");
    try {
        Call(script, "NewOrder");
        ADD_FAILURE() << "no exception";
    } catch (const skBoundsException& error) {
        EXPECT_STREQ(error.message().c_str(), "Invalid index to []");
    }
    EXPECT_STREQ(script->GetOrder(), "INIT");

    // "FileWrite" reads its name and stops at the missing line: nothing is written.
    EXPECT_THROW(Call(script, "FileWrite", Arguments({(testFolder + "a.txt").c_str()})),
                 skBoundsException);
    EXPECT_FALSE(std::filesystem::exists(programFolder / testFolder / "a.txt"));

    EXPECT_EQ(Call(script, "NewOrder", Arguments({"NEXT", 1, 2.5f, "more"})).asString(), "unset");
    EXPECT_STREQ(script->GetOrder(), "NEXT");
}

}  // namespace
