// One scripted object (the game, menu, pawn or trigger script): the methods of its script file
// run through the interpreter, and the engine's variables and commands are reached through it
// before the file's own fields and methods.
#pragma once

#include <set>
#include <string>

#include "simscript/skScriptFileObject.h"

constexpr int kOrderSize = 128;
constexpr int kScriptNameSize = 32;

class ScriptObject : public skScriptFileObject {
public:
    // Reads the script file (os::OpenFile, so it stays in the program's folder); throws the script
    // language's exceptions when it cannot be parsed. A file that cannot be read gives an empty
    // script, with fileOpened false and the reason in GetReadError.
    explicit ScriptObject(const char* path);
    ~ScriptObject() override;  // unregisters an active object

    // In place of the base's, which reads nothing here.
    bool fileOpened() const { return readError.empty(); }
    const std::string& GetReadError() const { return readError; }

    // Removes the interpreter global of its name, when that global is still this object, and
    // makes the object inactive.
    void Unregister();

    // Run the current order, or the named method, once. A script error is logged in three lines
    // and ends the program; it never reaches the caller. A name that is neither a command nor a
    // method of the file logs "Script Order Not Found:" and the name, once per name.
    void RunOrder();
    void RunMethod(const char* method);

    // The engine's variables, then the file's fields.
    bool getField(const skString& name, const skString& attribute, skValue& value) override;
    bool setField(const skString& name, const skString& attribute, const skValue& value) override;
    // The engine's commands, then the file's methods.
    bool callMethod(const skString& name, const skArgumentList& arguments, skValue& result,
                    skCallContext& context) override;

    // False, keeping the old value, for a text that does not fit.
    bool SetOrder(const char* newOrder);
    bool SetName(const char* newName);
    const char* GetOrder() const { return order; }
    const char* GetName() const { return name; }
    float GetTimer() const { return Timer; }
    void ResetTimer() { Timer = 0.0f; }
    // The time since the last take, which starts again from 0.
    float TakeTimeElapsed();
    bool GetRemove() const { return remove; }
    void SetRemove(bool on) { remove = on; }
    bool IsActive() const { return active; }
    void SetActive(bool on) { active = on; }
    bool IsRunning() const { return running > 0; }

    // For owners that drop a script which may be running (a level replaced from inside a script):
    // unregisters it at once and frees it in FreeRetired, once none of its methods is running.
    static void Retire(ScriptObject* script);
    // Called by the engine when a frame ends and at shutdown.
    static void FreeRetired();

private:
    ScriptObject(const char* path, skCallContext&& context);
    void Run(const char* method);
    void LogLowLevelError(const char* reason) const;

    std::string readError;
    std::set<std::string> missingOrders;  // logged already
    char order[kOrderSize] = {};
    float Timer = 0.0f;        // seconds; scripts read "Timer" and zero it with "ResetTimer"
    float timeElapsed = 0.0f;  // seconds; reading "timeElapsed" zeroes it
    char name[kScriptNameSize] = {};
    bool remove = false;
    bool active = true;
    int running = 0;  // methods of this object on the call stack
};

// The error-log protocol of a script error: the kind, the order, then the exception's text one
// line per log line.
void LogScriptError(const char* kind, const char* order, const skString& text);
