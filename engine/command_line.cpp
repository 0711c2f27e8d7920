// The engine's own command-line switches, taken by InitializeFrame:
//
//   /ADMIN            administrator mode: STF_MODE becomes "ADMIN" (else
//                     "NORMAL")
//   /ANSWERS=<file>   answer message boxes and dialogs from <file> (see
//                     engine/answers.h); with no file, every box and dialog
//                     gets its default button
//   /TRACE=<file>     write one line for every box and dialog shown
//   /INF=<file>       the setup INF (STF_SRCINFPATH; "" without the switch)
//   /SILENT           no window shown; answers from /ANSWERS= (unattended.h);
//                     implies /EXITCODES
//   /STRICT           a question the answer file does not answer is an error
//   /RECORD=<file>    write an answer file that replays this run
//   /LOG=<file>       also write the setup log to <file>
//   /EXITCODES        the exit code tells the outcome (0, 1602, 1603, 3010)
//   /?                show the usage box; InitializeFrame returns -1
//
// Switch names are not case-sensitive. A value may stand in double quotes
// and then hold blanks ("/INF=C:\My Setup\x.inf" or /INF="C:\My Setup\x.inf").
// Words that are no switch of the engine are ignored; a switch given twice
// takes its last value. The line may be of any length. A quote that is never
// closed would take every switch after it into one value: the word that holds
// it is left out and named (openQuote), and InitializeFrame refuses the line;
// the switches around it still count, so that the refusal is silent,
// logged and reported as they ask.
#include "engine/command_line_internal.h"

#include <windows.h>

const char kEngineUsageText[] =
    "Setup switches:\n\n"
    "/ADMIN\tadministrator mode\n"
    "/ANSWERS=<file>\tanswer boxes and dialogs from <file>\n"
    "/TRACE=<file>\twrite every box and dialog to <file>\n"
    "/INF=<file>\tuse <file> as the setup INF\n"
    "/SILENT\tshow no window (with /ANSWERS=); implies /EXITCODES\n"
    "/STRICT\ta question without an answer ends setup\n"
    "/RECORD=<file>\twrite the answers of this run to <file>\n"
    "/LOG=<file>\talso write the setup log to <file>\n"
    "/EXITCODES\texit code 0, 1602, 1603 or 3010\n"
    "/?\tshow this text";

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether word starts with the switch name (not case-sensitive); the rest
// of the word goes to value.
bool TakeSwitch(const std::string& word, const char* name, std::string* value) {
    size_t length = lstrlenA(name);
    if (word.size() < length) return false;
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, word.c_str(), static_cast<int>(length), name,
                       static_cast<int>(length)) != CSTR_EQUAL) {
        return false;
    }
    *value = word.substr(length);
    return true;
}

}  // namespace

std::vector<std::string> SplitCommandWords(const char* commandLine) {
    std::vector<std::string> words;
    if (!commandLine) return words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char* p = commandLine; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            inWord = true;
            continue;
        }
        if (IsBlank(*p) && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        word += *p;
        inWord = true;
    }
    if (inWord) words.push_back(word);
    return words;
}

EngineSwitches ParseEngineSwitches(const char* commandLine) {
    EngineSwitches switches;
    std::string line = commandLine ? commandLine : "";
    size_t open = std::string::npos;  // the quote that no later quote closes
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') open = open == std::string::npos ? i : std::string::npos;
    }
    if (open != std::string::npos) {
        const char kBlanks[] = " \t\r\n";
        size_t start = open == 0 ? std::string::npos : line.find_last_of(kBlanks, open - 1);
        start = start == std::string::npos ? 0 : start + 1;
        size_t end = line.find_first_of(kBlanks, open);  // no quote follows the open one
        if (end == std::string::npos) end = line.size();
        switches.openQuote = line.substr(start, end - start);
        line.erase(start, end - start);
    }
    for (const std::string& word : SplitCommandWords(line.c_str())) {
        std::string value;
        if (TakeSwitch(word, "/ANSWERS=", &value)) {
            switches.answers = true;
            switches.answerFile = value;
        } else if (TakeSwitch(word, "/TRACE=", &value)) {
            switches.traceFile = value;
        } else if (TakeSwitch(word, "/INF=", &value)) {
            switches.infPath = value;
        } else if (TakeSwitch(word, "/RECORD=", &value)) {
            switches.recordFile = value;
        } else if (TakeSwitch(word, "/LOG=", &value)) {
            switches.logFile = value;
        } else if (TakeSwitch(word, "/SILENT", &value) && value.empty()) {
            switches.silent = true;
        } else if (TakeSwitch(word, "/STRICT", &value) && value.empty()) {
            switches.strict = true;
        } else if (TakeSwitch(word, "/EXITCODES", &value) && value.empty()) {
            switches.exitCodes = true;
        } else if (TakeSwitch(word, "/ADMIN", &value) && value.empty()) {
            switches.admin = true;
        } else if (word == "/?") {
            switches.usage = true;
        }
    }
    return switches;
}
