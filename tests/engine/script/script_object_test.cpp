/*
 * Checks ScriptObject and the engine's game-script handling through ScriptTest, which writes each
 * script into its own folder and registers it as a global. The tests drive script timers and their
 * reset, and script errors that become a posted quit message. They also cover the refusal of
 * script files that lead outside the program folder, one-time logging of missing orders, and the
 * game script's load, run and remove cycle. Deferred freeing of retired scripts and global cleanup
 * on deletion are checked as well. TakeQuit drains the message queue, so a test that checks it
 * also clears what that test posted.
 */
#include <filesystem>

#include "script_fixture.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

namespace {

// Reads a field as a float, failing the test with the field's name when getField finds none.
float FieldOf(ScriptObject* script, const char* name) {
    skValue value;
    EXPECT_TRUE(script->getField(name, "", value)) << name;
    return value.asFloat();
}

TEST_F(ScriptTest, TimersGrowByTheRealFrameTime) {
    // A child named "Timer" does not hide the engine's timer.
    ScriptObject* script = Load("test { Timer [99] IDLE [() { }] }", "GAME", "IDLE");
    // At a realTick of 0.1, ten runs add 1.0 to both Timer and timeElapsed, even though the script
    // defines a field of its own named Timer.
    engine.clock.realTick = 0.1;
    for (int run = 0; run < 10; ++run) script->RunOrder();
    EXPECT_NEAR(FieldOf(script, "Timer"), 1.0f, 1e-5f);
    EXPECT_NEAR(FieldOf(script, "timeElapsed"), 1.0f, 1e-5f);
    // The test expects a read of timeElapsed to clear it: the first read gives 1.0, the next gives
    // 0.0, and one more run gives 0.1.
    EXPECT_EQ(FieldOf(script, "timeElapsed"), 0.0f);
    script->RunOrder();
    EXPECT_NEAR(FieldOf(script, "timeElapsed"), 0.1f, 1e-6f);
    // Setting ResetTimer zeroes Timer, and setField returns true although the script declares no
    // such field.
    EXPECT_TRUE(script->setField("ResetTimer", "", skValue(1)));
    EXPECT_EQ(FieldOf(script, "Timer"), 0.0f);
    // None of the timer work posts a quit message.
    EXPECT_FALSE(TakeQuit());
}

TEST_F(ScriptTest, ScriptErrorsEndTheProgramWithoutReachingTheCaller) {
    const char* const methods[] = {
        "DIVIDE [() { x = 1 / 0; }]",         // run-time error
        "BROKEN [() { x = ; }]",              // parse error
        "MISSING [() { NewOrder(); }]",       // bounds exception of a missing argument
    };
    for (const char* method : methods) {
        ScriptObject* script = Load(std::string("test { ") + method + " }");
        // The method's name is the text before the first space, e.g. "DIVIDE [() ..." gives
        // "DIVIDE".
        const std::string name(method, std::string(method).find(' '));
        // RunMethod returns normally after each error; the quit message in the queue is the only
        // sign of it.
        script->RunMethod(name.c_str());
        EXPECT_TRUE(TakeQuit()) << method;
    }
}

// A script is read through a link only while the link stays inside the program's folder.
TEST_F(ScriptTest, AScriptFileOutsideTheProgramFolderIsNotRead) {
    // A folder outside the program folder, holding the file that the outward link points at.
    const TempFolder outside;
    const std::string text = "test { INIT [() { }] }";
    const std::string inside = WriteFile("inside.s", text);
    std::filesystem::create_symlink(outside.Write("outside.s", text), programFolder / testFolder / "out.s");
    // A relative link target resolves from the link's own folder, so in.s points at inside.s next
    // to it.
    std::filesystem::create_symlink("inside.s", programFolder / testFolder / "in.s");
    std::filesystem::create_directory(programFolder / testFolder / "folder.s");

    // Both the plain file and the link that stays inside are read.
    EXPECT_TRUE(ScriptObject(inside.c_str()).fileOpened());
    EXPECT_TRUE(ScriptObject((programFolder / testFolder / "in.s").c_str()).fileOpened());
    const struct {
        const char* file;
        const char* reason;
    } refused[] = {{"out.s", "leads outside the program folder"},
                   {"folder.s", "Is a directory"},
                   {"none.s", "No such file or directory"}};
    for (const auto& c : refused) {
        const ScriptObject script((programFolder / testFolder / c.file).c_str());
        EXPECT_FALSE(script.fileOpened()) << c.file;
        // GetReadError gives the reason as text: the engine's own wording for the outward link,
        // and the system's error texts for the folder and the missing file.
        EXPECT_EQ(script.GetReadError(), c.reason) << c.file;
    }
}

// An order that names nothing runs nothing, and says so once per script and name.
TEST_F(ScriptTest, AMissingOrderIsLoggedOncePerScriptAndName) {
    // Opens the logs so that missing orders are written to the error log read below.
    engine.OpenLogs();
    ScriptObject* empty = Load("test { }", "MENU", "INIT");
    ScriptObject* game = Load(R"(test { INIT [() { NewOrder("NoSuchMethod"); }] })", "GAME", "INIT");
    ScriptObject* pawn = Load("test { }", "PAWN", "INIT");
    // MENU and PAWN have no INIT, and GAME's INIT moves its order to NoSuchMethod in the first
    // frame.
    for (int frame = 0; frame < 3; ++frame) {
        empty->RunOrder();
        game->RunOrder();
        pawn->RunOrder();
    }
    empty->RunMethod("Touched");
    empty->RunMethod("Touched");
    // Each entry is two lines, the heading then the name. MENU's INIT is logged once though it
    // runs three times, and PAWN's INIT is logged again because it belongs to another script.
    // NoSuchMethod is logged once for frames two and three, and Touched once for two calls.
    EXPECT_EQ(TakeLogLines(engine.GetErrorLog()),
              (std::vector<std::string>{"Script Order Not Found:", "INIT", "Script Order Not Found:", "INIT",
                                        "Script Order Not Found:", "NoSuchMethod", "Script Order Not Found:",
                                        "Touched"}));
    EXPECT_FALSE(TakeQuit());
}

class GameScript : public ScriptTest {
protected:
    // The game script file in the program's scripts folder.
    void WriteGameScript(const std::string& text) {
        const auto scripts = programFolder / "scripts";
        std::filesystem::create_directories(scripts);
        // The name comes from the fixture's folder without its slash, e.g. "g1234/" gives
        // "g1234.s".
        gameFile = testFolder.substr(0, testFolder.size() - 1) + ".s";
        std::ofstream(scripts / gameFile, std::ios::binary) << text;
    }
    // The base destructor removes only the fixture's folder, so the game script file in the
    // scripts folder is removed here.
    ~GameScript() override { std::filesystem::remove(programFolder / "scripts" / gameFile); }

    // Reads the game script's runs counter; this needs a loaded engine.gameScript.
    int Runs() {
        skValue runs;
        engine.gameScript->getField("runs", "", runs);
        return runs.asInt();
    }

    std::string gameFile;
};

TEST_F(GameScript, LoadsRegistersRunsAndStopsAfterRemove) {
    WriteGameScript(R"(game {
        runs [0]
        INIT [() { runs = runs + 1; NewOrder("MAIN"); }]
        MAIN [() { runs = runs + 1; if (runs = 3) { Remove = true; } }]
    })");
    // The file name is given relative to the scripts folder, together with the global name and the
    // first order.
    ASSERT_TRUE(engine.LoadGameScript(gameFile.c_str(), "GAME", "INIT"));
    skValue global;
    ASSERT_TRUE(engine.interpreter.findGlobal("GAME", global));
    // The GAME global holds the loaded object itself.
    EXPECT_EQ(global.obj(), engine.gameScript);
    EXPECT_STREQ(engine.gameScript->GetOrder(), "INIT");

    // Six steps are more than the script needs. runs ends at 3, so the steps after the script sets
    // Remove run nothing, and Remove also clears the GAME global.
    for (int frame = 0; frame < 6; ++frame) engine.GameScriptStep();
    EXPECT_EQ(Runs(), 3);
    EXPECT_FALSE(engine.gameScript->IsActive());
    EXPECT_FALSE(engine.interpreter.findGlobal("GAME", global));
    EXPECT_FALSE(TakeQuit());
}

TEST_F(GameScript, UnreadableScriptFailsAndPostsQuit) {
    WriteGameScript("game { INIT [() { }]\n");  // no closing brace
    EXPECT_FALSE(engine.LoadGameScript(gameFile.c_str(), "GAME", "INIT"));
    // A failed load leaves no game script, posts a quit message and registers no global.
    EXPECT_EQ(engine.gameScript, nullptr);
    EXPECT_TRUE(TakeQuit());
    skValue global;
    EXPECT_FALSE(engine.interpreter.findGlobal("GAME", global));
    engine.GameScriptStep();  // nothing to run

    // A 300-character file name fails the same way and also posts a quit message.
    const std::string tooLong(300, 'x');
    EXPECT_FALSE(engine.LoadGameScript(tooLong.c_str(), "GAME", "INIT"));
    EXPECT_TRUE(TakeQuit());
}

// A script object that records its destruction.
class WatchedScript : public ScriptObject {
public:
    WatchedScript(const char* path, bool* destroyed) : ScriptObject(path), flag(destroyed) {}
    // Sets the caller's flag, so the test can see when FreeRetired deletes the object.
    ~WatchedScript() override { *flag = true; }

private:
    bool* flag;
};

// Stands in for a level change that drops a script while that script is running.
class Dropper : public skExecutable {
public:
    // Answers only Drop; for any other method name it returns false, as a method that is not
    // handled.
    bool callMethod(const skString& method, const skArgumentList&, skValue&, skCallContext&) override {
        if (method != "Drop") return false;
        // Both calls run while the target is still inside its own RUN method.
        ScriptObject::Retire(target);
        ScriptObject::FreeRetired();  // as if the level change freed what it could at once
        return true;
    }
    ScriptObject* target = nullptr;
};

TEST_F(ScriptTest, ARetiredScriptIsFreedOnlyOnceItStopsRunning) {
    bool destroyed = false;
    const std::string path = WriteFile("dropped.s", R"(pawn {
        after [0]
        RUN [() { LEVEL.Drop(); after = 1; }]
    })");
    // Made with new and kept out of scripts, so FreeRetired is what deletes it.
    auto* script = new WatchedScript(path.c_str(), &destroyed);
    script->SetName("PAWN");
    script->SetOrder("RUN");
    engine.interpreter.addGlobal("PAWN", skValue(script, false));
    Dropper dropper;
    dropper.target = script;
    engine.interpreter.addGlobal("LEVEL", skValue(&dropper, false));

    script->RunOrder();  // the sanitizer build catches any use after an early free
    EXPECT_FALSE(TakeQuit());
    // The script is still running when Drop frees retired scripts, so it survives that call. Its
    // PAWN global is already gone, and the line after Drop still sets after to 1.
    EXPECT_FALSE(destroyed);
    skValue global;
    EXPECT_FALSE(engine.interpreter.findGlobal("PAWN", global));
    skValue after;
    script->getField("after", "", after);
    EXPECT_EQ(after.asInt(), 1);

    // Once RunOrder has returned, FreeRetired deletes the retired script.
    ScriptObject::FreeRetired();
    EXPECT_TRUE(destroyed);
    // dropper is a local, so its global is removed before the test ends.
    engine.interpreter.removeGlobal("LEVEL");
}

TEST_F(ScriptTest, DeletingAScriptKeepsAnotherScriptsGlobalOfTheSameName) {
    ScriptObject* first = Load("a { }", "PAWN");
    ScriptObject* second = Load("b { }", "PAWN");  // replaces the global
    scripts.erase(scripts.begin());                // deletes first
    (void)first;
    skValue global;
    ASSERT_TRUE(engine.interpreter.findGlobal("PAWN", global));
    // Deleting first left in place the PAWN global that second had set.
    EXPECT_EQ(global.obj(), second);
    scripts.clear();
    // Deleting second removes the global under its name.
    EXPECT_FALSE(engine.interpreter.findGlobal("PAWN", global));
}

}  // namespace
