/*
 * Checks how ChooseDisplayMode turns a command line and a series of yes/no boxes into a
 * full-screen flag and a resolution. ScriptedAsk stands in for the message box: it takes answers
 * from the shared answers queue and records each question in asked. Each check refills answers and
 * clears asked before the call, because both are globals kept between calls. The recognised words
 * pick a mode without a box, while any other command line asks its questions in a fixed order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ProgramEntry.h"

namespace {

// Answers the boxes in order from a script and records what was asked.
std::vector<int> answers;
std::vector<std::string> asked;

int ScriptedAsk(os::HWND, const char* text, const char*, UINT) {
    asked.emplace_back(text);
    // Once the script runs out, each further box answers 0, the same as a box that failed.
    if (answers.empty()) return 0;
    const int answer = answers.front();
    // Taking from the front keeps the answers in the order the boxes are asked.
    answers.erase(answers.begin());
    return answer;
}

struct Case {
    const char* commandLine;
    std::vector<int> answers;
    bool fullScreen;
    int width;
    int height;
    // The number of questions expected to be asked.
    size_t boxes;
};

TEST(ChooseDisplayMode, WordsAndQuestions) {
    const int Y = os::IDYES, N = os::IDNO;
    // "F1 " with a trailing space is not a word: No to full screen, No to 1440 x 900 and Yes to
    // 1024 x 768 give a 1024 x 768 window after three boxes.
    const Case cases[] = {
        {"F1", {}, true, 1440, 900, 0},
        {"F2", {}, true, 1024, 768, 0},
        {"F3", {}, true, 800, 600, 0},
        {"F4", {}, true, 640, 480, 0},
        {"W1", {}, false, 1440, 900, 0},
        {"W2", {}, false, 1024, 768, 0},
        {"W3", {}, false, 800, 600, 0},
        {"W4", {}, false, 640, 480, 0},
        {"f1", {Y, Y}, true, 1440, 900, 2},        // not a word: asks; Yes to 1440 asks nothing more
        {"F1 ", {N, N, Y}, false, 1024, 768, 3},
        {"", {N, N, N, N, os::IDOK}, false, 640, 480, 5},  // all No: "Running in 640 x 480"
        {"W5", {Y, N, N, Y}, true, 800, 600, 4},
        {"", {0, 0, 0, 0}, false, 800, 600, 4},    // failed boxes: window at 800x600
    };
    for (const Case& c : cases) {
        answers = c.answers;
        asked.clear();
        const DisplayMode mode = ChooseDisplayMode(c.commandLine, ScriptedAsk);
        EXPECT_EQ(mode.fullScreen, c.fullScreen) << '"' << c.commandLine << '"';
        EXPECT_EQ(mode.width, c.width) << '"' << c.commandLine << '"';
        EXPECT_EQ(mode.height, c.height) << '"' << c.commandLine << '"';
        EXPECT_EQ(asked.size(), c.boxes) << '"' << c.commandLine << '"';
    }
}

TEST(ChooseDisplayMode, AsksTheQuestionsInOrder) {
    answers = {os::IDNO, os::IDNO, os::IDNO, os::IDNO, os::IDOK};
    asked.clear();
    // A null command line is treated like an unknown word, so every question is asked.
    ChooseDisplayMode(nullptr, ScriptedAsk);
    const std::vector<std::string> expected = {"Full Screen Mode?", "1440 x 900 Wide Screen",
                                               "1024 x 768?", "800 x 600?", "Running in 640 x 480"};
    EXPECT_EQ(asked, expected);
}

}  // namespace
