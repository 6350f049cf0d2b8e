/*
 * Tests TriggerManager with a real script interpreter. The fixture writes a small script into a
 * per-process folder under the executable's scripts directory. Load builds each manager from a
 * temporary trigger file that names that script and keeps the manager alive in managers. Update is
 * driven with a position and a Host fake, which records indoors flags and can report the level
 * replaced after a set number of method calls. Tests cover method calls inside SCRIPT triggers,
 * the order of overlapping INDOOR/OUTDOOR flags, stopping after replacement, the TRIGGER global
 * across manager lifetimes, and load failures.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/script/ScriptObject.h"
#include "gameplay/triggers/TriggerManager.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

namespace {

// Script object with a count field starting at 0, an empty Init and an Enter method that adds 1.
// Count() therefore reports how many times Enter ran.
constexpr char kScript[] =
    "trig\n{\n\tcount [0]\n\tInit [()\n\t{\n\t}]\n"
    "\tEnter [()\n\t{\n\t\tcount = count + 1;\n\t}]\n}\n";

// The owner's side: the indoors flag, and a level that may be replaced after a number of methods.
struct Host : TriggerHost {
    void SetIndoors(bool on) override { flags.push_back(on); }
    // Decremented on every query. From -1 it never reaches zero in a test. Set to 1, the first
    // query returns false, which reports the level replaced after the first method.
    bool IsCurrentTriggerManager(const TriggerManager*) const override { return --methodsUntilReplaced != 0; }
    std::vector<bool> flags;
    mutable int methodsUntilReplaced = -1;  // never
};

class TriggerManagerTest : public ::testing::Test {
protected:
    TriggerManagerTest() {
        // The process id in the folder name keeps test processes running at the same time from
        // sharing or deleting each other's script.
        scripts = std::filesystem::path(engine.GetExePath()) / "scripts" / ("t" + std::to_string(getpid()));
        std::filesystem::create_directories(scripts);
        std::ofstream(scripts / "t.s") << kScript;
        // The name is relative to the scripts directory, "t<pid>/t.s", as the trigger file header
        // expects.
        scriptName = scripts.filename().string() + "/t.s";
    }
    ~TriggerManagerTest() override {
        // Managers are destroyed first, and then FreeRetired runs, before the script folder is
        // removed. OldManagerLeavesTheNewTriggerGlobal uses the same order.
        managers.clear();
        ScriptObject::FreeRetired();
        std::filesystem::remove_all(scripts);
    }
    // An empty script argument means the fixture's t.s. Managers accumulate in managers, so a test
    // can hold several at once. The 32 scale has no effect because the header is ZEROSCALE.
    TriggerManager* Load(const std::string& records, const std::string& script = "") {
        managers.push_back(std::make_unique<TriggerManager>());
        const std::string name = script.empty() ? scriptName : script;
        const std::string path = folder.Write("triggers.osk", "ZEROSCALE " + name + " " + records);
        EXPECT_TRUE(managers.back()->Load(path.c_str(), "triggers.osk", 32));
        return managers.back().get();
    }
    static int Count(const TriggerManager& triggers) {
        skValue value;
        EXPECT_TRUE(triggers.GetScript()->getField("count", "", value));
        return value.asInt();
    }
    // Returns null when the interpreter has no global named TRIGGER.
    skExecutableInterface* Global() {
        skValue value;
        return engine.interpreter.findGlobal("TRIGGER", value) ? value.obj() : nullptr;
    }

    Engine engine;
    TempFolder folder;
    std::filesystem::path scripts;
    std::string scriptName;
    std::vector<std::unique_ptr<TriggerManager>> managers;
    Host host;
};

// (1,0,1) lies about 1.41 from the centre, inside radius 10, so each of the three frames calls
// Enter. The point at exactly 10 is on the surface and calls nothing. A SCRIPT trigger sets no
// indoors flag.
TEST_F(TriggerManagerTest, ScriptTriggerCallsItsMethodEveryFrameInside) {
    TriggerManager& triggers = *Load("1 SCRIPT 0 0 0 10 Enter");
    ASSERT_NE(triggers.GetScript(), nullptr);
    EXPECT_EQ(Global(), static_cast<skExecutableInterface*>(triggers.GetScript()));
    EXPECT_STREQ(triggers.GetScript()->GetName(), "TRIGGER");
    EXPECT_STREQ(triggers.GetScript()->GetOrder(), "Init");
    for (int frame = 0; frame < 3; ++frame) triggers.Update({1.0f, 0.0f, 1.0f}, host);
    triggers.Update({10.0f, 0.0f, 0.0f}, host);  // on the surface: outside
    EXPECT_EQ(Count(triggers), 3);
    EXPECT_TRUE(host.flags.empty());
}

// Both spheres contain the origin, so OUTDOOR then INDOOR apply in file order: false, then true.
// At 15 only the radius-20 INDOOR trigger applies.
TEST_F(TriggerManagerTest, OverlappingFlagsApplyInFileOrderAndOutsideKeepsTheLast) {
    TriggerManager& indoorLast = *Load("2 OUTDOOR 0 0 0 10 INDOOR 0 0 0 20", "NULL");
    EXPECT_EQ(indoorLast.GetScript(), nullptr);
    indoorLast.Update({0.0f, 0.0f, 0.0f}, host);
    EXPECT_EQ(host.flags, (std::vector<bool>{false, true}));
    indoorLast.Update({15.0f, 0.0f, 0.0f}, host);
    EXPECT_EQ(host.flags, (std::vector<bool>{false, true, true}));
    indoorLast.Update({50.0f, 0.0f, 0.0f}, host);
    EXPECT_EQ(host.flags.size(), 3u) << "outside every trigger nothing changes";
}

// The first SCRIPT trigger runs Enter (count 1), and the host then reports the level replaced.
// Update stops there, so neither the INDOOR flag nor the second Enter happens.
TEST_F(TriggerManagerTest, UpdateStopsOnceAMethodReplacedTheLevel) {
    TriggerManager& triggers = *Load("3 SCRIPT 0 0 0 10 Enter INDOOR 0 0 0 10 SCRIPT 0 0 0 10 Enter");
    host.methodsUntilReplaced = 1;
    triggers.Update({0.0f, 0.0f, 0.0f}, host);
    EXPECT_EQ(Count(triggers), 1);
    EXPECT_TRUE(host.flags.empty());
}

// Two managers without triggers each load the script, and the newer one must own TRIGGER.
// Destroying the older one must not clear it; only when every manager is gone does the global
// disappear.
TEST_F(TriggerManagerTest, OldManagerLeavesTheNewTriggerGlobal) {
    Load("0");
    TriggerManager& newer = *Load("0");
    ASSERT_EQ(Global(), static_cast<skExecutableInterface*>(newer.GetScript()));
    managers.erase(managers.begin());
    ScriptObject::FreeRetired();
    EXPECT_EQ(Global(), static_cast<skExecutableInterface*>(newer.GetScript()));
    managers.clear();
    EXPECT_EQ(Global(), nullptr);
}

// A script file that is not there is an empty script: logged, and the triggers still load.
TEST_F(TriggerManagerTest, MissingScriptIsAnEmptyScriptAndTheTriggersLoad) {
    engine.OpenLogs();
    const std::string name = scripts.filename().string() + "/missing.s";
    // The missing script is logged once with its name, yet both triggers load. (1,0,0) is inside
    // the INDOOR radius of 5, so Update sets indoors on.
    TriggerManager& triggers = *Load("2 INDOOR 0 0 0 5 SCRIPT 0 0 0 5 Enter", name);
    ASSERT_EQ(triggers.GetTriggers().size(), 2u);
    ASSERT_NE(triggers.GetScript(), nullptr);
    EXPECT_EQ(Global(), static_cast<skExecutableInterface*>(triggers.GetScript()));
    const std::vector<std::string> lines = TakeLogLines(engine.GetErrorLog());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Could Not Open Trigger Script:"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), name), 1);
    Host host;
    triggers.Update(gfx::Vector3(1.0f, 0.0f, 0.0f), host);
    EXPECT_EQ(host.flags, std::vector<bool>{true});
}

// A parse error (x = ;) and a name reaching outside the scripts folder both make Load return
// false, with no triggers and no TRIGGER global. Loading a trigger file that does not exist also
// fails.
TEST_F(TriggerManagerTest, ScriptThatCannotBeParsedOrNamedFailsTheLoad) {
    std::ofstream(scripts / "broken.s") << "trig\n{\n\tInit [()\n\t{\n\t\tx = ;\n\t}]\n";
    const std::string cases[] = {scripts.filename().string() + "/broken.s", "../../outside.s"};
    for (const std::string& name : cases) {
        TriggerManager triggers;
        const std::string path = folder.Write("triggers.osk", "ZEROSCALE " + name + " 1 INDOOR 0 0 0 1");
        EXPECT_FALSE(triggers.Load(path.c_str(), "triggers.osk", 32)) << name;
        EXPECT_TRUE(triggers.GetTriggers().empty());
        EXPECT_EQ(Global(), nullptr);
    }
    TriggerManager unopened;
    EXPECT_FALSE(unopened.Load((folder.path / "none.osk").c_str(), "none.osk", 32));
}

}  // namespace
