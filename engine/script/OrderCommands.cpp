#include "engine/script/OrderCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"
#include "engine/script/ScriptObject.h"
#include "platform/os/files.h"

namespace {

void NewOrder(ScriptCommandCall& call) {
    char order[kOrderSize];
    if (call.Text(0, order, sizeof order)) call.script.SetOrder(order);
}

// Null when the line was added, else the reason.
const char* AppendLine(const char* path, const char* line) {
    FILE* file = os::OpenFile(path, "a");
    if (!file) return os::GetLastFileError();
    bool written = std::fprintf(file, "%s\n", line) >= 0;
    int error = errno;
    // A full disk may show only when the file is closed.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    return written ? nullptr : std::strerror(error);
}

// "w" replaces the file whole, so a failed write leaves the old text rather than an empty file.
void FileWrite(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    char line[kTextArgumentSize];
    const bool nameFits = call.Text(0, name, sizeof name);
    const bool lineFits = call.Text(1, line, sizeof line);
    const bool append = call.Bool(2);
    if (!nameFits || !lineFits) return;
    const char* path = Services()->ScriptFilePath(name, EngineServices::ScriptFileUse::Write);
    if (!path) return;
    const char* failure = nullptr;
    if (append) failure = AppendLine(path, line);
    else if (!os::ReplaceFile(path, std::string(line) + "\n")) failure = os::GetLastFileError();
    if (failure) {
        Services()->LogError("Script File Not Written:", name);
        Services()->LogErrorLines(failure);
    }
}

// The word after the first occurrence of the key; nothing stored when the key is missing or has
// no word after it, the empty string when the file cannot be opened or its name is refused.
void ReadFromFile(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    char key[kTextArgumentSize];
    const bool nameFits = call.Text(0, name, sizeof name);
    const bool keyFits = call.Text(1, key, sizeof key);
    const char* path = nameFits ? Services()->ScriptFilePath(name, EngineServices::ScriptFileUse::Read) : nullptr;
    KeywordReader reader;
    if (!path || !reader.Open(path)) {
        call.result = "";
        return;
    }
    if (!keyFits) return;  // no word of the file can be that key
    while (const char* word = reader.Next()) {
        if (reader.TokenWasCut() || std::strcmp(word, key) != 0) continue;
        const char* value = reader.Next();
        if (value && reader.TokenWasCut()) Services()->LogError("Script File Word Too Long:", name);
        else if (value) call.result = value;
        break;
    }
}

constexpr ScriptCommand kRows[] = {
    {cmdNewOrder, NewOrder},
    {cmdReadFromFile, ReadFromFile},
    {cmdFileWrite, FileWrite},
};

}  // namespace

ScriptCommandTable OrderCommands() {
    return kRows;
}
