#include <filesystem>
#include <string>

#include "tests/engine/script/script_fixture.h"

namespace {

class OrderCommands : public ScriptTest {
protected:
    void SetUp() override { script = Load("test { RUN [() { runs = runs + 1; }] runs [0] }"); }

    void Write(const std::string& file, const std::string& line, bool append) {
        Call(script, "FileWrite", Arguments({(testFolder + file).c_str(), line.c_str(), append}));
    }
    skValue Read(const std::string& file, const char* key) {
        return Call(script, "ReadFromFile", Arguments({(testFolder + file).c_str(), key}));
    }

    ScriptObject* script = nullptr;
};

TEST_F(OrderCommands, NewOrderSwitchesTheMethodRunNext) {
    Call(script, "NewOrder", Arguments({"RUN"}));
    script->RunOrder();
    script->RunOrder();
    skValue runs;
    script->getField("runs", "", runs);
    EXPECT_EQ(runs.asInt(), 2);

    // 127 characters fit the order buffer; 128 are refused and the order stays.
    const std::string longest(127, 'o');
    Call(script, "NewOrder", Arguments({longest.c_str()}));
    EXPECT_EQ(std::string(script->GetOrder()), longest);
    Call(script, "NewOrder", Arguments({(longest + "o").c_str()}));
    EXPECT_EQ(std::string(script->GetOrder()), longest);
}

TEST_F(OrderCommands, ShutDownAndStartGameSetTheEngine) {
    EXPECT_EQ(Call(script, "StartGame").asString(), "unset");
    EXPECT_EQ(engine.engineMode, 1);
    EXPECT_FALSE(engine.quit);
    Call(script, "ShutDown");
    EXPECT_TRUE(engine.quit);
}

TEST_F(OrderCommands, FileWriteReplacesOrAppends) {
    Write("lines.txt", "abc", false);
    Write("lines.txt", "abc", false);
    EXPECT_EQ(ReadFile("lines.txt"), "abc\n");
    Write("lines.txt", "def", true);
    EXPECT_EQ(ReadFile("lines.txt"), "abc\ndef\n");
    WriteFile("sub/old.txt", "");
    Write("sub/new.txt", "7", true);  // a file in an existing sub-folder; appending creates it
    EXPECT_EQ(ReadFile("sub/new.txt"), "7\n");
    Write("none/x.txt", "7", true);  // a missing folder cannot be opened: nothing happens
    EXPECT_FALSE(std::filesystem::exists(programFolder / testFolder / "none"));

    // A line longer than 31 characters is refused, not cut.
    Write("long.txt", std::string(31, 'l'), false);
    EXPECT_EQ(ReadFile("long.txt"), std::string(31, 'l') + "\n");
    Write("long.txt", std::string(32, 'l'), false);
    EXPECT_EQ(ReadFile("long.txt"), std::string(31, 'l') + "\n");
}

TEST_F(OrderCommands, ReadFromFileGivesTheWordAfterTheKey) {
    const std::string longWord(100, 'w');
    WriteFile("keys.txt", "speed 12\n" + longWord + " name  \t hero\nspeed 99 lonely long " +
                              longWord + "\nlast");
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"speed", "12"},      // the first occurrence
        {"name", "hero"},     // after a word too long for the word buffer
        {"hero", "speed"},
        {"lonely", "long"},
        {"Speed", "unset"},   // case-sensitive; a missing key stores nothing
        {"last", "unset"},    // the key as the last word has no value: nothing stored
        {"12", "unset"},      // a value too long for the word buffer is not cut
        {"www", "unset"},     // no piece of a long word matches
    };
    for (const Case& c : cases) EXPECT_EQ(Read("keys.txt", c.key).asString(), c.expected) << c.key;
    EXPECT_STREQ(Read("missing.txt", "speed").asString().c_str(), "");

    WriteFile("trailing.txt", "a b last \n\n");
    EXPECT_EQ(Read("trailing.txt", "last").asString(), "unset");
}

TEST_F(OrderCommands, FileNamesStayInsideTheProgramFolder) {
    const std::string outside = "/tmp/ostrel-escape-" + std::to_string(getpid());  // absolute
    std::filesystem::remove(outside);
    const std::string names[] = {
        "../escaped.txt",
        testFolder + "../../escaped.txt",
        testFolder + "..\\..\\escaped.txt",
        outside,
        "",
        testFolder + std::string(32, 'n'),    // longer than the name buffer
    };
    for (const std::string& name : names) {
        Call(script, "FileWrite", Arguments({name.c_str(), "out", false}));
        EXPECT_EQ(Call(script, "ReadFromFile", Arguments({name.c_str(), "out"})).asString(), "")
            << name;
    }
    EXPECT_FALSE(std::filesystem::exists(programFolder.parent_path() / "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(programFolder / testFolder / std::string(32, 'n')));
    EXPECT_FALSE(std::filesystem::exists(outside));
}

}  // namespace
