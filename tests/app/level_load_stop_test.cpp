// A level load that a termination signal stops logs the stop and nothing of what it did not
// finish: no count of the step it was in, none of the level's end. Each case runs in a child
// process of its own that raises SIGTERM at a chosen moment of the load: the signal is taken once
// for the whole life of a process, and the graphics device has to be made after the fork.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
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

struct StopCase {
    const char* what;
    std::string level;                   // the level file's text
    std::vector<std::string> dataFiles;  // name, text, name, text ... in data/<own folder>/
    std::string stopAt;                  // the model whose request brings the signal
};

// In a child: loads the case's level, stopped at its model, and writes the error log's lines, one
// a line, into linesFile. The child's exit status is 0 when it got that far.
void RunStoppedLoad(const StopCase& c, const std::string& own, const std::string& linesFile) {
    os::CatchTerminationSignals();
    EngineStoppedAtModel engine(own + "/" + c.stopAt);
    engine.screenWidth = 64;
    engine.screenHeight = 48;
    GraphicsWindow display("LevelLoadStopClass", 64, 48);
    if (!display.Ok()) _exit(2);
    engine.OpenLogs();
    engine.hashManager = new HashManager();
    engine.SetDefaults();
    engine.maxModels = 1;
    engine.pointManager = new PointManager(engine.pointList, engine.worldScale);
    const std::filesystem::path program = engine.GetExePath();
    for (size_t i = 0; i + 1 < c.dataFiles.size(); i += 2)
        std::ofstream(program / "data" / own / c.dataFiles[i]) << c.dataFiles[i + 1];
    std::ofstream(program / "data" / own / "level.txt") << c.level;
    engine.LoadLevel((own + "/level.txt").c_str());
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

// A world object of the given model, in the world file's fifteen tokens.
std::string WorldObject(const std::string& model) {
    return model + " 0 0 0 0 FALSE NULL NULL 900 0.2 400 0.6 150 1.0 TRUE\n";
}

std::string PhysicalObject(const std::string& model) {
    return "OBJECT# " + model + " 1 0 10 0 0 NULL NULL\n";
}

TEST(LevelLoadStop, AStoppedLoadLogsNoCountOfWhatItDidNotFinish) {
    const std::string own = "stop_test_" + std::to_string(::getpid());
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const char* folder : {"data", "models", "textures"})
        std::filesystem::create_directories(program / folder / own);
    std::ofstream(program / "models" / own / "box.x") << BoxModel(1.0f);
    std::ofstream(program / "models" / own / "flat.x") << BoxModel(0.0f);
    const testimages::Bytes ground = testimages::Tga(3, 4, 4, 8, 0x20, testimages::Bytes(16, 120));
    std::ofstream(program / "textures" / own / "ground.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(ground.data()), static_cast<std::streamsize>(ground.size()));

    // The world: six models that do not exist (six failed loads), one that fills the model array of
    // one, six names the full array refuses, then the stop. The physics file: six objects whose
    // flat boxes are raised, then the stop.
    std::string world = own + "/ground.tga 1\n14 0 0 0\n";
    for (int i = 0; i < 6; ++i) world += WorldObject(own + "/gone.x");
    world += WorldObject(own + "/box.x");
    for (int i = 0; i < 6; ++i) world += WorldObject(own + "/m" + std::to_string(i) + ".x");
    world += WorldObject(own + "/stop.x");
    std::string physics;
    for (int i = 0; i < 6; ++i) physics += PhysicalObject(own + "/flat.x");
    physics += PhysicalObject(own + "/stop.x");

    const StopCase cases[] = {
        {"in the world, after failed and refused models", "WORLD# " + own + "/world.wld\n", {"world.wld", world},
         "stop.x"},
        {"in the physical objects, after raised boxes", "PHYSICS# " + own + "/physics.txt\n",
         {"physics.txt", physics}, "stop.x"},
    };
    for (const StopCase& c : cases) {
        TempFolder folder;
        const std::string linesFile = (folder.path / "errors.txt").string();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) RunStoppedLoad(c, own, linesFile);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": wait status " << status;
        const std::vector<std::string> lines = LinesOf(folder.Read("errors.txt"));
        ASSERT_FALSE(lines.empty()) << c.what;
        // The stop is the load's last line: the caller adds "Failed to Load Level.".
        EXPECT_EQ(lines.back(), "Level Load Stopped On Signal.") << c.what << ":\n" << folder.Read("errors.txt");
    }
    std::filesystem::remove_all(program / "data" / own);
    std::filesystem::remove_all(program / "models" / own);
    std::filesystem::remove_all(program / "textures" / own);
}

}  // namespace
