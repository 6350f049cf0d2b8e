#include "engine/core/Services.h"

#include <cstdio>
#include <cstring>

#include "platform/os/files.h"
#include "platform/os/os.h"

namespace {

EngineServices* registered = nullptr;

void WriteLog(Log* log, const char* path) {
    // No program folder, or a path that does not fit: nowhere to write.
    if (!log || !path || path[0] != '/') return;
    FILE* file = std::fopen(path, "w");
    if (!file) return;
    log->Next(true);
    while (log->Next(false)) std::fprintf(file, "%s\n", log->Current());
    std::fclose(file);
    log->Clear();
}

}  // namespace

EngineServices* Services() {
    return registered;
}

EngineServices::EngineServices() {
    registered = this;
}

EngineServices::~EngineServices() {
    delete errorLog;
    delete mediaLog;
    if (registered == this) registered = nullptr;
}

char* EngineServices::GetExePath() {
    char path[kPathSize];
    pathBuffer[0] = '\0';
    if (os::GetModuleFileName(nullptr, path, sizeof path) == 0) return pathBuffer;
    char* lastSlash = std::strrchr(path, '/');
    if (!lastSlash) return pathBuffer;
    lastSlash[1] = '\0';
    std::memcpy(pathBuffer, path, static_cast<size_t>(lastSlash - path) + 2);
    return pathBuffer;
}

char* EngineServices::ProgramPath(const char* folderName, const char* name) {
    GetExePath();
    const size_t used = std::strlen(pathBuffer);
    const int written = std::snprintf(pathBuffer + used, sizeof pathBuffer - used, "%s%s",
                                      folderName, name ? name : "");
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

char* EngineServices::NamedContentPath(const char* folderName, const char* name) {
    if (!name || std::strlen(name) >= sizeof pathBuffer || !os::IsSafeRelativeName(name)) return nullptr;
    return ContentPath(folderName, name);
}

void EngineServices::LogError(const char* message) {
    if (errorLog) errorLog->Write(message);
}

void EngineServices::LogError(const char* message, const char* name) {
    LogError(message);
    LogError(name);
}

void EngineServices::OpenLogs() {
    if (!errorLog) errorLog = new Log();
    if (!mediaLog) mediaLog = new Log();
}

void EngineServices::LogMediaPath(const char* path) {
    if (mediaLog) mediaLog->Write(path);
}

void EngineServices::WriteErrorLog() {
    WriteLog(errorLog, ProgramPath("", "errors.log"));
}

void EngineServices::WriteMediaLog() {
    if (!LogMedia) return;
    WriteLog(mediaLog, ProgramPath("", "media.log"));
}

void LogEngineError(const char* message) {
    if (EngineServices* services = Services()) services->LogError(message);
}

void LogEngineError(const char* message, const char* name) {
    if (EngineServices* services = Services()) services->LogError(message, name);
}
