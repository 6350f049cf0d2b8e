// What every component may ask of the engine, whatever its layer: error-log lines, program-folder
// paths and the media log, the settings, the name tables and state values, the script runtime
// (interpreter, frame clock, current pawn), the engine's one input reader, and the managers and
// render resources that the script commands act on. The owner (app/Engine) is built on this class
// and registers it when it is made, so every value is the owner's own and always current; a
// component reaches it through Services() and never includes the owner. The graphics device is
// the other service from below: GraphicsDevice::Instance() (engine/render).
#pragma once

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

class EngineServices : public Configuration, public RenderStateValues {
public:
    EngineServices();           // registers this object as Services()
    virtual ~EngineServices();  // unregisters it and deletes the logs
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // ---- the program's folder ------------------------------------------------------------------
    // The program's folder with a trailing '/' in the shared path buffer.
    char* GetExePath();
    // Program folder + folder + name in the path buffer; null when the path does not fit the
    // buffer, never a cut path.
    char* ProgramPath(const char* folderName, const char* name);
    // ProgramPath, logged to the media log when LogMedia is on (nothing logged on failure).
    char* ContentPath(const char* folderName, const char* name);
    // ContentPath for a name read from a data file or a script: null, and nothing logged, unless
    // the name is relative, has no ".." component and fits the path buffer, so the file stays
    // inside its folder.
    char* NamedContentPath(const char* folderName, const char* name);
    char* GetPathBuffer() { return pathBuffer; }

    // ---- the error and media logs ------------------------------------------------------------
    // Error-log protocol: one line, or the message and then the name on a line of its own.
    void LogError(const char* message);
    void LogError(const char* message, const char* name);
    void LogMediaPath(const char* path);
    // Creates the error and media logs where they do not exist yet.
    void OpenLogs();
    void WriteErrorLog();
    void WriteMediaLog();
    Log* GetErrorLog() { return errorLog; }
    Log* GetMediaLog() { return mediaLog; }
    bool LogMedia = true;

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
    MenuManager* menuManager = nullptr;
    RenderResources* renderResources = nullptr;  // the owner itself, set when it is made

private:
    char pathBuffer[kPathSize] = {};
    Log* errorLog = nullptr;
    Log* mediaLog = nullptr;
};

// The owner's services; null while no owner exists (a part tested on its own).
EngineServices* Services();
// Error-log lines for code that may run without an owner (a part tested alone): nothing then.
void LogEngineError(const char* message);
void LogEngineError(const char* message, const char* name);
