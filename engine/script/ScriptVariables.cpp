/*
 * Joins the components' variable tables into one hash-sorted index, installs it as the index that
 * every script object consults, and answers ScriptObject's field reads and writes from it before
 * the file's own fields. Until SetScriptVariables is given a joined index, the index is empty and
 * every field goes to the script file.
 */
#include "engine/script/ScriptVariables.h"

#include <algorithm>
#include <utility>

#include "engine/script/ScriptObject.h"

namespace {

// It holds pointers to rows, so the tables joined into it must outlive it.
ScriptVariableIndex variables;

}  // namespace

const ScriptVariable* ScriptVariableIndex::Find(const skString& name, bool reading) const {
    const uint16_t hash = name.hashValue();
    // Hashes can collide, so lower_bound lands on the first entry with this hash and the loop
    // compares the full name. A row without the asked access is passed over, so one read-only row
    // and one write-only row may share a name.
    auto entry = std::lower_bound(entries.begin(), entries.end(), hash,
                                  [](const Entry& e, uint16_t h) { return e.hash < h; });
    for (; entry != entries.end() && entry->hash == hash; ++entry) {
        const ScriptVariable& row = *entry->row;
        if ((reading ? row.read != nullptr : row.write != nullptr) && name == row.name) return &row;
    }
    return nullptr;
}

ScriptVariableRead ScriptVariableIndex::FindRead(const skString& name) const {
    const ScriptVariable* row = Find(name, true);
    return row ? row->read : nullptr;
}

ScriptVariableWrite ScriptVariableIndex::FindWrite(const skString& name) const {
    const ScriptVariable* row = Find(name, false);
    return row ? row->write : nullptr;
}

ScriptVariableIndex JoinScriptVariables(std::span<const ScriptVariableTable> tables,
                                        std::vector<std::string>* faults) {
    ScriptVariableIndex index;
    auto fault = [faults](const std::string& text) {
        if (faults) faults->push_back(text);
    };
    for (const ScriptVariableTable& table : tables) {
        for (const ScriptVariable& row : table) {
            if (!row.name || (!row.read && !row.write)) {
                fault(std::string("variable ") + (row.name ? row.name : "(no name)") + " has no name or no access");
                continue;
            }
            const skString name(row.name);
            // This is a linear search over the rows kept so far, so joining n rows costs about n
            // squared compares.
            const bool taken = std::any_of(index.entries.begin(), index.entries.end(), [&](const auto& entry) {
                return name == entry.row->name && ((row.read && entry.row->read) || (row.write && entry.row->write));
            });
            if (taken) {
                fault(std::string("variable ") + row.name + " has two rows");
                continue;
            }
            index.entries.push_back({name.hashValue(), &row});
        }
    }
    std::stable_sort(index.entries.begin(), index.entries.end(),
                     [](const ScriptVariableIndex::Entry& a, const ScriptVariableIndex::Entry& b) { return a.hash < b.hash; });
    return index;
}

void SetScriptVariables(ScriptVariableIndex index) {
    variables = std::move(index);
}

bool ScriptObject::getField(const skString& field, const skString& attribute, skValue& value) {
    if (const ScriptVariableRead read = variables.FindRead(field); read && read(*this, value)) return true;
    return skScriptFileObject::getField(field, attribute, value);
}

// A writer cannot decline: once a row matches, the value is taken and the file's field of that
// name is never set.
bool ScriptObject::setField(const skString& field, const skString& attribute, const skValue& value) {
    if (const ScriptVariableWrite write = variables.FindWrite(field)) {
        write(*this, value);
        return true;
    }
    return skScriptFileObject::setField(field, attribute, value);
}
