// Runs the real program in a temporary program folder: a copy of the executable beside a copy of
// the built program folder's content, headless, ended by SIGTERM or by its own scripts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// An environment variable set (or, given no value, unset) for the programs a test starts, and
// put back when the object goes.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

class ProgramRun {
public:
    // Lays out the folder with the demo content, in a new folder of parent.
    explicit ProgramRun(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    // An empty folder, for a test that lays out the program and its content itself.
    struct Empty {};
    explicit ProgramRun(Empty);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const std::filesystem::path& Folder() const { return folder; }
    void Remove(const std::string& relativePath) const;
    void Write(const std::string& relativePath, const std::string& text) const;

    // Starts the program with one command-line word; after runSeconds sends SIGTERM unless it has
    // ended by itself. Returns the exit status (-1 when it had to be killed).
    int Run(const std::string& word, double runSeconds);
    // The same, sending SIGTERM as soon as the file appears in the program's folder (or after
    // limitSeconds).
    int RunUntilFile(const std::string& word, const std::string& fileName, double limitSeconds);
    // Starts the program and returns at once; Wait gives the raw wait status. A program the test
    // has not waited for is killed when the object goes.
    void Start(const std::string& word);
    // The same, on a terminal of its own (a pseudo-terminal it leads a session on, as a job started
    // in a terminal window); false when no terminal could be made.
    bool StartInTerminal(const std::string& word);
    // Closes the terminal, as closing the window of a terminal does: the program is hung up.
    void CloseTerminal();
    // The same as Start, with the program's standard output a pipe the test reads; false when no
    // pipe could be made.
    bool StartWithOutputPipe(const std::string& word);
    // True once the program has written the text on its standard output (started as above).
    bool WaitForOutput(const std::string& text, double timeoutSeconds);
    // The reader of the output pipe goes, as `| tee` does when its terminal is closed.
    void CloseOutput();
    // The programs started from now on start with the signal ignored, as nohup starts them with
    // SIGHUP; SIGINT, SIGTERM, SIGHUP and SIGPIPE otherwise start with their default action,
    // whatever the test itself was started with.
    void IgnoreOnStart(int signal) { ignoredOnStart.push_back(signal); }
    void Signal(int signal) const;
    // True once one of the program's threads has taken the signal sent to it (its handler runs),
    // or at once for a signal the program ignores, which is dropped as it is sent.
    bool WaitUntilDelivered(int signal, double timeoutSeconds) const;
    int Wait(double timeoutSeconds);
    // Whether the last Run or RunUntilFile saw the program end before the test stopped it.
    bool EndedByItself() const { return endedByItself; }
    // True once the running program has made the file (a script's sign that it got that far);
    // false as soon as the program has ended without it.
    bool WaitForFile(const std::string& relativePath, double timeoutSeconds) const;

    std::vector<std::string> Lines(const std::string& logName) const;
    // What the last run wrote on standard error (kept outside the program's folder).
    std::string ErrorOutput() const;

private:
    void MakeFolder(const std::filesystem::path& parent);
    void Launch(const std::string& word, const std::string& terminalName, int outputWriter = -1);
    bool HasEnded() const;
    // Sends SIGTERM once stop(seconds since the program caught signals) is true.
    template <typename Stop>
    int RunUntil(const std::string& word, Stop stop);

    std::filesystem::path folder;
    std::filesystem::path errorOutput;
    int pid = -1;
    int terminal = -1;  // the terminal's own side, while the program runs on one
    int outputReader = -1;  // the read end of the program's output, while the test holds it
    std::string output;     // what was read from it
    std::vector<int> ignoredOnStart;
    bool endedByItself = false;
};

bool Contains(const std::vector<std::string>& lines, const std::string& line);
// Runs with a long deadline (a loaded machine is slow) and tells whether the program ended by
// itself, with the exit status expected.
bool RunsToItsOwnEnd(ProgramRun& program, int expectedStatus = 0);
// The error log ends with the shutdown lines.
void ExpectCleanShutdown(const std::vector<std::string>& lines);
// No line of the error log tells of a script error or a method not found.
void ExpectNoScriptError(const std::vector<std::string>& lines);
// The shipped demo's game script, as a string, with the game started as soon as its INIT has
// loaded the demo level (as "Start" in the menu would); empty when the script does not load it.
std::string DemoScriptStartingAtOnce(const ProgramRun& program);
