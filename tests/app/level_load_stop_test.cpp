// A level load that a termination signal stops logs the stop and nothing of what it did not
// finish: no count of the step it was in, none of the level's end. Each case runs in a child
// process of its own that raises SIGTERM at a chosen moment of the load: the signal is taken once
// for the whole life of a process, and the graphics device has to be made after the fork.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/core/HashManager.h"
#include "gameplay/points/PointManager.h"
#include "support/graphics_window.h"
#include "support/image_files.h"
#include "support/log_lines.h"
#include "support/program_files.h"
#include "support/temp_folder.h"
#include "tests/world/physics/box_model.h"

namespace {

// The engine as the program runs it, with the signal coming the moment the load asks for the model
// named stopAt: from then on its own stop check, and its components', answer as after any signal.
class EngineStoppedAtModel : public Engine {
public:
    explicit EngineStoppedAtModel(std::string model) : stopAt(std::move(model)) {}
    int LoadModel(const char* name) override {
        if (name && stopAt == name) std::raise(SIGTERM);
        return Engine::LoadModel(name);
    }

private:
    std::string stopAt;
};

// In a child: loads the level, stopped at the model, with a model array of one, and writes the
// error log's lines, one a line, into linesFile; the child's exit status is 0 when it got that far.
[[noreturn]] void RunStoppedLoad(const std::string& level, const std::string& stopAt, const std::string& linesFile) {
    os::CatchTerminationSignals();
    EngineStoppedAtModel engine(stopAt);
    engine.screenWidth = 64;
    engine.screenHeight = 48;
    GraphicsWindow display("LevelLoadStopClass", 64, 48);
    if (!display.Ok()) _exit(2);
    engine.OpenLogs();
    engine.hashManager = new HashManager();
    engine.SetDefaults();
    engine.maxModels = 1;
    engine.pointManager = new PointManager(engine.pointList, engine.worldScale);
    engine.LoadLevel(level.c_str());
    std::ofstream out(linesFile);
    for (const std::string& line : TakeLogLines(engine.GetErrorLog())) out << line << '\n';
    out.close();
    _exit(out ? 0 : 3);
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A world object of the model, in the world file's fifteen tokens.
std::string WorldObject(const std::string& model) {
    return model + " 0 0 0 0 FALSE NULL NULL 900 0.2 400 0.6 150 1.0 TRUE\n";
}

std::string PhysicalObject(const std::string& model) {
    return "OBJECT# " + model + " 1 0 10 0 0 NULL NULL\n";
}

TEST(LevelLoadStop, AStoppedLoadLogsNoCountOfWhatItDidNotFinish) {
    ProgramFiles files;
    const std::string box = files.WriteText("models/", "box.x", BoxModel(1.0f));
    const std::string flat = files.WriteText("models/", "flat.x", BoxModel(0.0f));
    const std::string ground =
        files.Write("textures/", "ground.tga", testimages::Tga(3, 4, 4, 8, 0x20, testimages::Bytes(16, 120)));
    const std::string own = box.substr(0, box.find('/'));
    const std::string gone = own + "/gone.x", stop = own + "/stop.x";

    // The world: six models that do not exist (six failed loads), one that fills the model array,
    // six names the full array refuses, then the stop. The physics file: six objects whose flat
    // boxes are raised, then the stop.
    std::string world = ground + " 1\n14 0 0 0\n";
    for (int i = 0; i < 6; ++i) world += WorldObject(gone);
    world += WorldObject(box);
    for (int i = 0; i < 6; ++i) world += WorldObject(own + "/m" + std::to_string(i) + ".x");
    world += WorldObject(stop);
    std::string physics;
    for (int i = 0; i < 6; ++i) physics += PhysicalObject(flat);
    physics += PhysicalObject(stop);

    const struct {
        const char* what;
        std::string level;  // the level file's text
    } cases[] = {
        {"in the world, after failed and refused models", "WORLD# " + files.WriteText("data/", "w.wld", world)},
        {"in the physical objects, after raised boxes", "PHYSICS# " + files.WriteText("data/", "p.txt", physics)},
    };
    for (const auto& c : cases) {
        const std::string level = files.WriteText("data/", "level.txt", c.level);
        TempFolder folder;
        const std::string linesFile = (folder.path / "errors.txt").string();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) RunStoppedLoad(level, stop, linesFile);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": wait status " << status;
        const std::vector<std::string> lines = LinesOf(folder.Read("errors.txt"));
        ASSERT_FALSE(lines.empty()) << c.what;
        // The stop is the load's last line: the caller adds "Failed to Load Level.".
        EXPECT_EQ(lines.back(), "Level Load Stopped On Signal.") << c.what << ":\n" << folder.Read("errors.txt");
    }
}

}  // namespace
