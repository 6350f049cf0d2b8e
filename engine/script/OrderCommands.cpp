#include "engine/script/OrderCommands.h"

#include <cstdio>
#include <cstring>

#include "engine/core/KeywordReader.h"
#include "engine/core/Services.h"
#include "engine/script/ScriptObject.h"
#include "platform/os/files.h"

namespace {

void NewOrder(ScriptCommandCall& call) {
    char order[kOrderSize];
    if (call.Text(0, order, sizeof order)) call.script.SetOrder(order);
}

// The program's folder + name in the engine's path buffer; null, logged, for a name that could
// leave the folder or a path that does not fit.
const char* ProgramFilePath(const char* name) {
    EngineServices& services = *Services();
    const char* path = os::IsSafeRelativeName(name) ? services.ProgramPath("", name) : nullptr;
    if (!path) services.LogError("Script File Name Refused:", name);
    return path;
}

void FileWrite(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    char line[kTextArgumentSize];
    const bool nameFits = call.Text(0, name, sizeof name);
    const bool lineFits = call.Text(1, line, sizeof line);
    const bool append = call.Bool(2);
    if (!nameFits || !lineFits) return;
    const char* path = ProgramFilePath(name);
    if (!path) return;
    FILE* file = os::OpenFile(path, append ? "a" : "w");
    if (!file) return;
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
}

// The word after the first occurrence of the key; nothing stored when the key is missing or has
// no word after it, the empty string when the file cannot be opened or its name is refused.
void ReadFromFile(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    char key[kTextArgumentSize];
    const bool nameFits = call.Text(0, name, sizeof name);
    const bool keyFits = call.Text(1, key, sizeof key);
    const char* path = nameFits ? ProgramFilePath(name) : nullptr;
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
