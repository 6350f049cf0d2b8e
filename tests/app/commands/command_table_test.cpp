// The joined script tables: each command id has at most one row and lies in 1..179, each variable
// is read and written by one row at most, and docs/status.md lists exactly what is handled.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/ScriptTables.h"

namespace {

// Two distinct handlers, so the tests can tell by address which row was kept.
void DoNothing(ScriptCommandCall&) {}
void DoOther(ScriptCommandCall&) {}
// Read and write handlers whose addresses the variable test compares.
bool ReadNothing(ScriptObject&, skValue&) { return true; }
void WriteNothing(ScriptObject&, const skValue&) {}

TEST(CommandTable, EveryRowHasItsOwnIdInRange) {
    std::vector<std::string> faults;
    // Joining the real tables must report no fault at all.
    JoinScriptCommands(ScriptCommandTables(), &faults);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(CommandTable, RowsOutsideTheIdsOrRepeatingAnIdAreLeftOutAndNamed) {
    // Id 0 lies below the range.
    const ScriptCommand first[] = {{cmdShutDown, DoNothing}, {static_cast<ScriptCommandId>(0), DoNothing}};
    // 180 lies just above the range, ShutDown repeats the first table's row, and Move has no
    // handler.
    const ScriptCommand second[] = {{static_cast<ScriptCommandId>(180), DoNothing}, {cmdShutDown, DoOther},
                                    {cmdMove, nullptr}};
    const ScriptCommandTable tables[] = {first, second};
    std::vector<std::string> faults;
    const ScriptCommandHandlers handlers = JoinScriptCommands(tables, &faults);
    // Faults come in row order across the tables, first table first.
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "command id 0 lies outside 1..179",
                          "command id 180 lies outside 1..179",
                          "command id 24 (ShutDown) has two rows",
                          "command id 18 (Move) has no handler",
                      }));
    EXPECT_EQ(handlers[cmdShutDown], &DoNothing) << "the first row stays";
    // A row with no handler leaves its id empty.
    EXPECT_EQ(handlers[cmdMove], nullptr);
}

TEST(VariableTable, EveryNameIsReadAndWrittenByOneRowAtMost) {
    std::vector<std::string> faults;
    JoinScriptVariables(ScriptVariableTables(), &faults);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(VariableTable, RepeatedNamesAreLeftOutAndNamed) {
    const ScriptVariable first[] = {{"Timer", ReadNothing, nullptr}, {"Remove", nullptr, WriteNothing}};
    // Reading and writing are checked apart, so one name may have one row that reads it and
    // another row that writes it.
    const ScriptVariable second[] = {
        {"Timer", ReadNothing, nullptr},       // read twice
        {"Remove", ReadNothing, nullptr},      // read by one row, written by another: both kept
        {"Remove", nullptr, WriteNothing},     // written twice
        {"Nothing", nullptr, nullptr},
        {nullptr, ReadNothing, nullptr},
    };
    const ScriptVariableTable tables[] = {first, second};
    std::vector<std::string> faults;
    const ScriptVariableIndex index = JoinScriptVariables(tables, &faults);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "variable Timer has two rows",
                          "variable Remove has two rows",
                          "variable Nothing has no name or no access",
                          "variable (no name) has no name or no access",
                      }));
    EXPECT_EQ(index.FindRead("Remove"), &ReadNothing);
    EXPECT_EQ(index.FindWrite("Remove"), &WriteNothing);
    // Timer has no row that writes it in either table.
    EXPECT_EQ(index.FindWrite("Timer"), nullptr);
    EXPECT_EQ(index.FindRead("timer"), nullptr) << "names are exact";
}

// The handled commands and variables as docs/status.md lists them between its markers.
std::string Wrap(const std::vector<std::string>& items) {
    std::string text, line;
    for (const std::string& item : items) {
        const std::string word = item + ",";
        if (!line.empty() && line.size() + 1 + word.size() > 100) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // An empty list gives empty text.
    if (!line.empty()) text += line.substr(0, line.size() - 1) + "\n";
    return text;
}

std::string HandledList() {
    const ScriptCommandHandlers handlers = JoinScriptCommands(ScriptCommandTables());
    std::vector<std::string> commands;
    // Ids run from 1 while the names array starts at index 0, hence id - 1.
    for (int id = 1; id <= kScriptCommandCount; ++id)
        if (handlers[static_cast<size_t>(id)]) commands.push_back(std::to_string(id) + " " + kScriptCommandNames[id - 1]);
    std::vector<std::string> reads, writes;
    // Rows are listed in table order, one entry for each row that reads or writes.
    for (const ScriptVariableTable& table : ScriptVariableTables()) {
        for (const ScriptVariable& row : table) {
            if (row.read) reads.emplace_back(row.name);
            if (row.write) writes.emplace_back(row.name);
        }
    }
    // The header counts the handled ids against kScriptCommandCount, and each part ends with
    // Wrap's newline.
    return "Commands (" + std::to_string(commands.size()) + " of " + std::to_string(kScriptCommandCount) +
           "), by id:\n" + Wrap(commands) + "\nVariables read:\n" + Wrap(reads) + "\nVariables written:\n" +
           Wrap(writes);
}

TEST(CommandTable, StatusDocumentListsWhatIsHandled) {
    // OSTREL_STATUS_DOC gives the path of the file.
    std::ifstream in(OSTREL_STATUS_DOC);
    ASSERT_TRUE(in) << OSTREL_STATUS_DOC;
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    const std::string begin = "<!-- handled script commands and variables -->\n";
    const std::string end = "<!-- end of handled -->";
    // find gives the first occurrence of each marker.
    const size_t from = text.find(begin);
    const size_t to = text.find(end);
    ASSERT_NE(from, std::string::npos) << "docs/status.md lacks the line " << begin;
    ASSERT_NE(to, std::string::npos) << "docs/status.md lacks the line " << end;
    // Takes the text after the begin line up to the end marker; the begin line's own newline is
    // not included.
    const std::string listed = text.substr(from + begin.size(), to - from - begin.size());
    // A mismatch prints the whole expected list, ready to put between the markers.
    EXPECT_EQ(listed, HandledList()) << "put this between the markers of docs/status.md:\n" << HandledList();
}

}  // namespace
