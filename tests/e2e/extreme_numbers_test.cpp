// Every script command called, and every script variable written and read, with +inf, -inf, NaN
// and 1e30 from the game script of the running demo level, a few game frames apart so that the
// frames work on what the calls left. The program carries on and shuts down cleanly; built with
// the sanitizers, any undefined conversion of such a number to an integer would end it at once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/commands/ScriptTables.h"
#include "program_run.h"

namespace {

// Left out: they end the program or replace the level, or stop the sweep itself ("NewOrder" gives
// the sweeping script another order; "Remove" and "gotoMenu" stop it from running; both take no
// number). "SaveBumpMap" stays: the names it is given here are no loaded texture, so it goes on.
const std::set<std::string> kLeftOut = {"ShutDown",     "LoadWorldFile", "NewWorld", "RenderTopView",
                                        "RenderLODTex", "NewOrder",      "Remove",   "gotoMenu"};

// A command reads at most nine arguments.
constexpr int kArguments = 9;

// The command called with every argument x, then with x in one place at a time and 0 elsewhere (so
// that an index or a name among the arguments can name something that exists).
std::string Calls(const std::string& name) {
    std::string calls;
    for (int at = -1; at < kArguments; ++at) {
        calls += name + "(";
        for (int i = 0; i < kArguments; ++i) calls += std::string(i ? ", " : "") + (at == -1 || at == i ? "x" : "0");
        calls += ");\n";
    }
    return calls;
}

// Each writable variable set to x, each command called, then each readable variable read. x is a
// parameter: a field would keep the number as its text.
std::string SweepMethod() {
    std::string writes, calls, reads;
    for (int id = 1; id <= kScriptCommandCount; ++id) {
        const std::string name = kScriptCommandNames[id - 1];
        if (!kLeftOut.count(name)) calls += Calls(name);
    }
    for (const ScriptVariableTable& table : ScriptVariableTables()) {
        for (const ScriptVariable& row : table) {
            if (kLeftOut.count(row.name)) continue;
            if (row.write) writes += std::string(row.name) + " = x;\n";
            if (row.read) reads += std::string("y = ") + row.name + ";\n";
        }
    }
    return "Sweep [(x) {\n" + writes + calls + reads + "}]";
}

TEST(ExtremeNumbers, EveryCommandAndVariableTakesInfinitiesNanAndHugeValues) {
    ProgramRun program;
    program.Write("scripts/gamescript.s", R"(game {
        frames [0]
        y [0]
        INIT [() { LoadWorldFile("demo_level.txt"); StartGame(); NewOrder("MAIN"); }]
        MAIN [() {
            frames = frames + 1;
            if (frames = 5) { Sweep(1e39); }
            if (frames = 10) { Sweep(0 - 1e39); }
            if (frames = 15) { Sweep(1e39 * 0); }
            if (frames = 20) { Sweep(1e30); }
            if (frames = 25) { Sweep(0 - 1e30); }
            if (frames = 30) { FileWrite("swept.txt", "yes", false); ShutDown(); }
        }]
        )" + SweepMethod() + R"(
    })");
    ASSERT_TRUE(RunsToItsOwnEnd(program)) << program.ErrorOutput();
    EXPECT_EQ(program.Lines("swept.txt"), std::vector<std::string>{"yes"});
    const auto errors = program.Lines("errors.log");
    ExpectCleanShutdown(errors);
    ExpectNoScriptError(errors);
}

}  // namespace
