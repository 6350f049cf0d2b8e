/*
 * Keeps the registered owner in one global pointer and the two logs behind one timed mutex, so the
 * main thread's logging, the shutdown writes and a forced exit from another thread do not
 * interleave. Paths are built in the owner's single pathBuffer, which every call of GetExePath,
 * ProgramPath, ContentPath or ScriptFilePath overwrites, so a caller copies a result before the
 * next call. Until OpenLogs runs, LogError drops its lines. LogShutdown has to come before
 * WriteErrorLog for its closing lines to reach the file.
 */
#include "engine/core/Services.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "engine/core/HashManager.h"
#include "platform/os/files.h"
#include "platform/os/os.h"

namespace {

constexpr const char* kErrorLogName = "errors.log";
constexpr const char* kMediaLogName = "media.log";

EngineServices* registered = nullptr;
// Guards the two logs and the registration: a forced exit writes the logs from its own thread
// while the main thread may still be logging.
std::timed_mutex logLock;
// Set by any failed write, from either thread, and never cleared; LogFileFailed reads it.
std::atomic<bool> logFileFailed{false};

// A null path (ProgramPath refused it) leaves the field empty, which WriteLogFile then treats as
// an unknown folder.
void CopyPath(char (&field)[kPathSize], const char* path) {
    field[0] = '\0';
    if (path) std::snprintf(field, sizeof field, "%s", path);
}

// The log into its file, then emptied; a log that cannot be written keeps its lines.
bool WriteLogFile(Log* log, const char* path, const char* name) {
    if (!log) return true;
    // Only an absolute path is written: the field is empty when the program's folder is unknown,
    // and a leading '/' rules that out.
    const bool written = path[0] == '/' && os::ReplaceFile(path, log->Text());
    if (!written) {
        logFileFailed = true;
        if (path[0] == '/') std::fprintf(stderr, "ostrel: could not write %s: %s\n", path, os::GetLastFileError());
        else
            std::fprintf(stderr, "ostrel: could not write %s: the program's folder is unknown or too long a path\n",
                         name);
        return false;
    }
    // Clear also zeroes the dropped count, so a forced exit after the shutdown write does not
    // report the drop again.
    log->Clear();
    return true;
}

// Whether the name, without its "." components, is logName in the program's folder, in any case
// (a file opens by a name that differs only in case when the exact one is missing).
bool NamesLog(const char* name, const char* logName) {
    const char* only = nullptr;
    size_t onlyLength = 0;
    for (const char* part = name; *part;) {
        const size_t length = std::strcspn(part, "/\\");
        // Empty components (doubled separators) and "." are skipped, and any second real component
        // makes the name a path into a subfolder. For example "./ERRORS.LOG" and ".//errors.log"
        // match errors.log, while "logs/errors.log" does not.
        if (length > 0 && !(length == 1 && *part == '.')) {
            if (only) return false;
            only = part;
            onlyLength = length;
        }
        part += length + (part[length] ? 1 : 0);
    }
    return only && onlyLength == std::strlen(logName) && strncasecmp(only, logName, onlyLength) == 0;
}

void NoteDropped(Log* log, const char* message) {
    // Only a log that dropped lines gets the two lines: the message, then the count in decimal.
    if (!log || log->Dropped() == 0) return;
    char count[32];
    std::snprintf(count, sizeof count, "%lld", log->Dropped());
    log->WritePastLimit(message);
    log->WritePastLimit(count);
}

}  // namespace

EngineServices* Services() {
    return registered;
}

bool LogFileFailed() {
    return logFileFailed;
}

EngineServices::EngineServices() {
    std::lock_guard lock(logLock);
    // Registered under the lock, so a forced exit sees either no owner or this one.
    registered = this;
}

EngineServices::~EngineServices() {
    std::lock_guard lock(logLock);
    // The logs are deleted under the lock, so a forced exit holding it never writes a freed log.
    // registered is cleared only if no later owner has replaced this one.
    delete errorLog;
    delete mediaLog;
    errorLog = mediaLog = nullptr;
    if (registered == this) registered = nullptr;
}

char* EngineServices::GetExePath() {
    char path[kPathSize];
    pathBuffer[0] = '\0';
    // On any failure pathBuffer stays empty, which ProgramPath then refuses.
    if (os::GetModuleFileName(nullptr, path, sizeof path) == 0) return pathBuffer;
    char* lastSlash = std::strrchr(path, '/');
    if (!lastSlash) return pathBuffer;
    lastSlash[1] = '\0';
    // Copies through the '/' and the zero put after it. For "/opt/game/run" the slash is at 9, so
    // 11 bytes give "/opt/game/" and its terminator.
    std::memcpy(pathBuffer, path, static_cast<size_t>(lastSlash - path) + 2);
    return pathBuffer;
}

char* EngineServices::ProgramPath(const char* folderName, const char* name) {
    GetExePath();
    const size_t used = std::strlen(pathBuffer);
    // A refused name returns null while pathBuffer still holds the program's folder.
    if (!IsContentName(name)) return nullptr;
    const int written = std::snprintf(pathBuffer + used, sizeof pathBuffer - used, "%s%s", folderName, name);
    // An empty buffer means GetExePath failed. snprintf reports the full length it wanted, so a
    // cut path shows as used + written reaching the buffer size, and the folder part is restored
    // before null is returned. "/opt/game/" (10), "data/" and "a.txt" give 20 characters.
    if (pathBuffer[0] == '\0' || written < 0 || used + static_cast<size_t>(written) >= sizeof pathBuffer) {
        pathBuffer[used] = '\0';
        return nullptr;
    }
    return pathBuffer;
}

char* EngineServices::ContentPath(const char* folderName, const char* name) {
    char* path = ProgramPath(folderName, name);
    if (path && LogMedia) LogMediaPath(path);
    return path;
}

char* EngineServices::ScriptFilePath(const char* name, ScriptFileUse use) {
    // Script files are named relative to the program's folder itself, with no content folder
    // between.
    char* path = ProgramPath("", name);
    if (!path) {
        LogError("Script File Name Refused:", name);
        return nullptr;
    }
    // By name as well: a log may not be on disk yet, and the shutdown would replace the file.
    if (use == ScriptFileUse::Write &&
        (os::IsProgramFile(path) || NamesLog(name, kErrorLogName) || NamesLog(name, kMediaLogName) ||
         os::IsSameFile(path, errorLogPath) || os::IsSameFile(path, mediaLogPath))) {
        LogError("Script May Not Write The Program Or Its Logs:", name);
        return nullptr;
    }
    return path;
}

void EngineServices::LogError(const char* message) {
    std::lock_guard lock(logLock);
    if (errorLog) errorLog->Write(message);
}

void EngineServices::LogError(const char* message, const char* name) {
    std::lock_guard lock(logLock);
    if (!errorLog) return;
    errorLog->Write(message);
    errorLog->Write(name);
}

void EngineServices::LogErrorLines(const char* text) {
    std::lock_guard lock(logLock);
    if (!errorLog || !text) return;
    // Splits on line feeds. A text without a final line feed still gives its last line, and empty
    // lines are skipped: "a\n\nb" logs "a" and "b".
    while (*text) {
        const char* end = std::strchr(text, '\n');
        const size_t length = end ? static_cast<size_t>(end - text) : std::strlen(text);
        if (length > 0) {
            char line[kLineSize];
            // A line longer than kLineSize - 1 characters is cut to fit the stack buffer.
            const size_t kept = length < sizeof line ? length : sizeof line - 1;
            std::memcpy(line, text, kept);
            line[kept] = '\0';
            errorLog->Write(line);
        }
        text += length + (end ? 1 : 0);
    }
}

void EngineServices::LogMediaPath(const char* path) {
    std::lock_guard lock(logLock);
    if (mediaLog) mediaLog->Write(path);
}

void EngineServices::OpenLogs() {
    CopyPath(errorLogPath, ProgramPath("", kErrorLogName));
    CopyPath(mediaLogPath, ProgramPath("", kMediaLogName));
    {
        std::lock_guard lock(logLock);
        if (!errorLog) errorLog = new Log();
        if (!mediaLog) mediaLog = new Log();
    }
    os::SetForcedExitHandler(WriteLogsOnForcedExit);
}

void EngineServices::LogShutdown() {
    std::lock_guard lock(logLock);
    NoteDropped(errorLog, "Error Log Full: Lines Dropped:");
    if (!errorLog) return;
    errorLog->WritePastLimit("---------------------");
    errorLog->WritePastLimit("Shutting Down Engine.");
}

bool EngineServices::WriteErrorLog() {
    std::lock_guard lock(logLock);
    return WriteLogFile(errorLog, errorLogPath, "errors.log");
}

bool EngineServices::WriteMediaLog() {
    std::lock_guard lock(logLock);
    if (!LogMedia) return true;
    NoteDropped(mediaLog, "Media Log Full: Lines Dropped:");
    return WriteLogFile(mediaLog, mediaLogPath, "media.log");
}

// Whatever the logs hold now. A log the shutdown has already written is empty and left alone.
void EngineServices::WriteLogsOnForcedExit(const char* reason) {
    std::unique_lock lock(logLock, std::defer_lock);
    // Waits at most two seconds, so the exit goes on even when the lock stays held.
    if (!lock.try_lock_for(std::chrono::seconds(2))) {
        std::fputs("ostrel: forced exit: the logs are in use and were not written\n", stderr);
        return;
    }
    EngineServices* services = registered;
    if (!services) return;
    // The reason is added past the limit, after any dropped-lines note, as the file's last line.
    if (Log* log = services->errorLog; log && log->Count() > 0) {
        NoteDropped(log, "Error Log Full: Lines Dropped:");
        log->WritePastLimit(reason);
        WriteLogFile(log, services->errorLogPath, "errors.log");
    }
    if (Log* log = services->mediaLog; services->LogMedia && log && log->Count() > 0) {
        NoteDropped(log, "Media Log Full: Lines Dropped:");
        WriteLogFile(log, services->mediaLogPath, "media.log");
    }
}

void LogEngineError(const char* message) {
    if (EngineServices* services = Services()) services->LogError(message);
}

void LogEngineError(const char* message, const char* name) {
    if (EngineServices* services = Services()) services->LogError(message, name);
}

bool EngineLevelLoadStopped() {
    if (!os::QuitRequestedBySignal()) return false;
    EngineServices* services = Services();
    return services && services->LevelLoadStopped();
}

void LogCount(const char* message, const char* file, long long count) {
    EngineServices* services = Services();
    if (!services || EngineLevelLoadStopped()) return;
    char number[32];
    std::snprintf(number, sizeof number, "%lld", count);
    services->LogError(message, file ? file : "");
    services->LogError(number);
}

void LogLeftOut(const char* what, long long limit, const char* file, long long count) {
    if (count <= 0) return;
    char message[kLineSize];
    // For example, what "Lights" and limit 64 give "Lights Past 64 Left Out:", followed by the
    // file and the count on lines of their own.
    std::snprintf(message, sizeof message, "%s Past %lld Left Out:", what, limit);
    LogCount(message, file, count);
}

int ParticleIndexOf(const char* name) {
    const EngineServices* services = Services();
    return services && services->hashManager ? services->hashManager->GetParticleIndex(name) : -1;
}

int SoundIndexOf(const char* name) {
    const EngineServices* services = Services();
    return services && services->hashManager ? services->hashManager->GetSoundIndex(name) : -1;
}
