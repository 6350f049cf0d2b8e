// What every component may ask of the engine, whatever its layer: error-log lines, program-folder
// paths and the media log, the settings, the name tables and state values, the script runtime
// (interpreter, frame clock, current pawn), the engine's one input reader, and the managers and
// render resources that the script commands act on. The owner (app/Engine) is built on this class
// and registers it when it is made, so every value is the owner's own and always current; a
// component reaches it through Services() and never includes the owner. The graphics device is
// the other service from below: GraphicsDevice::Instance() (engine/render).
#pragma once

#include <cstddef>

#include "engine/core/Configuration.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/RenderStateValues.h"
#include "simscript/skInterpreter.h"

class HashManager;
class InputController;
class MenuManager;
class RenderResources;
class SoundManager;
class Soundtrack;

class EngineServices : public Configuration, public RenderStateValues {
public:
    EngineServices();           // registers this object as Services()
    virtual ~EngineServices();  // unregisters it and deletes the logs
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // ---- the program's folder ------------------------------------------------------------------
    // The program's folder with a trailing '/' in the shared path buffer.
    char* GetExePath();
    // Program folder + folder + name in the path buffer; null, never a cut path, when the path
    // does not fit the buffer or the name could leave the folder (IsContentName).
    char* ProgramPath(const char* folderName, const char* name);
    // ProgramPath, logged to the media log when LogMedia is on (nothing logged on failure).
    char* ContentPath(const char* folderName, const char* name);
    // ProgramPath for a file a script names ("FileWrite", "ReadFromFile", "SaveBumpMap"); null,
    // with a log line naming it, when ProgramPath refuses the name or, for a file the script
    // writes, when that file is the running program or one of the two logs.
    enum class ScriptFileUse { Read, Write };
    char* ScriptFilePath(const char* name, ScriptFileUse use);
    char* GetPathBuffer() { return pathBuffer; }

    // ---- the error and media logs ------------------------------------------------------------
    // Error-log protocol: one line, or the message and then the name on a line of its own. Any
    // thread may log (a forced exit writes the logs from its own thread).
    void LogError(const char* message);
    void LogError(const char* message, const char* name);
    // Each non-empty line of a text (a reader's or compiler's reason) as a line of its own.
    void LogErrorLines(const char* text);
    void LogMediaPath(const char* path);
    // Creates the error and media logs where they do not exist yet, fixes the paths of their files
    // and has a forced exit (os::SetForcedExitHandler) write them.
    void OpenLogs();
    // The last lines of the error log, past its limit: "Error Log Full: Lines Dropped:" and the
    // count when lines were dropped, a line of 21 '-' and "Shutting Down Engine.".
    void LogShutdown();
    // Each writes its log into the program's folder through a temporary file renamed over the old
    // one, then empties it. False when it cannot be written: that is reported on standard error
    // with the reason, the old file stays as it was and the log keeps its lines. WriteMediaLog
    // writes nothing while LogMedia is off.
    bool WriteErrorLog();
    bool WriteMediaLog();
    Log* GetErrorLog() { return errorLog; }
    Log* GetMediaLog() { return mediaLog; }
    bool LogMedia = true;

    // ---- the level load -----------------------------------------------------------------------
    // True once the level being loaded is to stop (a termination signal came while it loads); the
    // owner answers, logging "Level Load Stopped On Signal." the first time. False while no level
    // loads. Components ask through EngineLevelLoadStopped.
    virtual bool LevelLoadStopped() { return false; }

    // ---- the name tables (null until start-up makes them); the state values are a base --------
    HashManager* hashManager = nullptr;

    // ---- the script runtime ------------------------------------------------------------------
    skInterpreter interpreter;
    FrameClock clock;
    // The pawn being updated or drawn: the commands, variables and effects that act on "the
    // current pawn" use it.
    int currentPawn = 0;
    int GetCurrentPawn() const { return currentPawn; }

    // ---- the engine's reader of keyboard, mouse and controller (null until start-up makes it) --
    InputController* inputController = nullptr;

    // ---- what the script commands act on (null until start-up makes it) ------------------------
    SoundManager* soundManager = nullptr;
    Soundtrack* soundtrack = nullptr;
    MenuManager* menuManager = nullptr;
    RenderResources* renderResources = nullptr;  // the owner itself, set when it is made

private:
    static void WriteLogsOnForcedExit(const char* reason);

    char pathBuffer[kPathSize] = {};
    char errorLogPath[kPathSize] = {};  // empty when the program's folder is unknown
    char mediaLogPath[kPathSize] = {};
    Log* errorLog = nullptr;
    Log* mediaLog = nullptr;
};

// The owner's services; null while no owner exists (a part tested on its own).
EngineServices* Services();
// Error-log lines for code that may run without an owner (a part tested alone): nothing then.
void LogEngineError(const char* message);
void LogEngineError(const char* message, const char* name);
// The owner's LevelLoadStopped; false without an owner (a part tested alone). A loop of a level
// load that can run long with a big file asks it at every turn and, once it is true, returns at
// once leaving what it builds empty or whole, never half made, and logs no failure of its own.
// Cheap enough for every turn: the owner is asked only after a signal.
bool EngineLevelLoadStopped();
// A tokenizer passing one long blank stretch or token asks EngineLevelLoadStopped once this many
// bytes, so that a hostile file of one endless stretch cannot hold a stopped load.
constexpr size_t kLoadStopCheckBytes = size_t{1} << 16;
// Every count line of a reader in one form: the message, the file as its reader names it, and the
// count, each on a line of its own. Nothing once a level load is stopped (EngineLevelLoadStopped):
// a stopped load logs nothing of what it did not finish.
void LogCount(const char* message, const char* file, long long count);
// A limit's count for a whole file, once: "<what> Past <limit> Left Out:", the file and how many
// records were left out (LogCount); nothing when none was.
void LogLeftOut(const char* what, long long limit, const char* file, long long count);
// A name's index in the particle or sound name table; -1 when it has none or there are no tables.
int ParticleIndexOf(const char* name);
int SoundIndexOf(const char* name);

// True once a log file could not be written in this process; the program then ends with a
// failure status.
bool LogFileFailed();
