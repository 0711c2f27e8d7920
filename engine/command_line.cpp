// The engine's own command-line switches, taken by InitializeFrame. A switch
// begins with "/" or "-" (the same switch either way); its name is not
// case-sensitive, and a value follows "=" or ":":
//
//   /ADMIN            administrator mode: STF_MODE becomes "ADMIN" (else
//                     "NORMAL")
//   /ANSWERS=<file>   answer message boxes and dialogs from <file> (see
//                     engine/answers.h); with no file, every box and dialog
//                     gets its default button
//   /TRACE=<file>     write one line for every box and dialog shown
//   /INF=<file>       the setup INF (STF_SRCINFPATH; "" without the switch)
//   /SILENT           no window shown; answers from /ANSWERS= (unattended.h);
//                     implies /EXITCODES. Also /VERYSILENT, /S, /Q, /QN and
//                     /QUIET, the spellings of other installers
//   /STRICT           a question the answer file does not answer is an error
//   /RECORD=<file>    write an answer file that replays this run
//   /LOG=<file>       also write the setup log to <file>; also /L=<file>
//   /EXITCODES        the exit code tells the outcome (0, 1602, 1603, 3010)
//   /NORESTART        accepted and without effect: Setup never restarts
//                     Windows itself (exit code 3010 says one is needed)
//   /? or /HELP       show the usage box; InitializeFrame returns -1
//
// A value may stand in double quotes and then hold blanks ("/INF=C:\My
// Setup\x.inf" or /INF="C:\My Setup\x.inf"). A switch given twice takes its
// last value; words that begin with neither "/" nor "-" are no switches and
// are left alone. A switch the engine does not know, a value where none is
// taken or none where one is needed cannot be run as the administrator meant
// it: the first such word is named (refused) and InitializeFrame refuses the
// line before anything changes. The line may be of any length. A quote that
// is never closed would take every switch after it into one value: the word
// that holds it is left out and named (openQuote), and InitializeFrame
// refuses the line; the switches around it still count, so that the refusal
// is silent, logged and reported as they ask.
#include "engine/command_line_internal.h"

#include <windows.h>

#include <initializer_list>

// Every line short enough that no box wraps it, and no columns: a switch on
// its line, what it does indented below it.
const char kEngineUsageText[] =
    "/ADMIN\n"
    "      administrator mode\n"
    "/ANSWERS=<file>\n"
    "      answer boxes and dialogs from <file>\n"
    "/TRACE=<file>\n"
    "      write every box and dialog to <file>\n"
    "/INF=<file>\n"
    "      use <file> as the setup INF\n"
    "/SILENT   (also /VERYSILENT, /S, /Q, /QN, /QUIET)\n"
    "      show no window (with /ANSWERS=); implies /EXITCODES\n"
    "/STRICT\n"
    "      a question without an answer ends setup\n"
    "/RECORD=<file>\n"
    "      write the answers of this run to <file>\n"
    "/LOG=<file>   (also /L=<file>)\n"
    "      also write the setup log to <file>\n"
    "/EXITCODES\n"
    "      exit code 0, 1602, 1603, 1618, 1639 or 3010\n"
    "/NORESTART\n"
    "      accepted: Setup never restarts Windows itself\n"
    "/? or /HELP\n"
    "      show this text\n"
    "\n"
    "A switch may begin with - as well, and \":\" may stand\n"
    "for \"=\". An unknown switch is refused: Setup changes\n"
    "nothing (exit code 1639).";

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool SameName(const std::string& name, const char* known) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), static_cast<int>(name.size()), known, -1) ==
           CSTR_EQUAL;
}

bool IsOneOf(const std::string& name, std::initializer_list<const char*> known) {
    for (const char* spelling : known) {
        if (SameName(name, spelling)) return true;
    }
    return false;
}

// Takes one switch word (its "/" or "-" still in front) into switches; false
// when it is no switch the engine knows or its value does not fit it.
bool TakeSwitchWord(const std::string& word, EngineSwitches* switches) {
    size_t separator = word.find_first_of("=:", 1);
    std::string name = word.substr(1, separator == std::string::npos ? std::string::npos : separator - 1);
    bool hasValue = separator != std::string::npos;
    std::string value = hasValue ? word.substr(separator + 1) : std::string();
    if (SameName(name, "ANSWERS")) {
        if (!hasValue) return false;  // "/ANSWERS=" alone asks for the defaults
        switches->answers = true;
        switches->answerFile = value;
        return true;
    }
    struct ValueSwitch {
        std::initializer_list<const char*> names;
        std::string* target;
    };
    const ValueSwitch valueSwitches[] = {
        {{"TRACE"}, &switches->traceFile},   {{"INF"}, &switches->infPath},
        {{"RECORD"}, &switches->recordFile}, {{"LOG", "L"}, &switches->logFile},
    };
    for (const ValueSwitch& known : valueSwitches) {
        if (!IsOneOf(name, known.names)) continue;
        if (value.empty()) return false;  // a file switch without its file
        *known.target = value;
        return true;
    }
    struct FlagSwitch {
        std::initializer_list<const char*> names;
        bool* target;
    };
    bool ignored = false;
    const FlagSwitch flagSwitches[] = {
        {{"SILENT", "VERYSILENT", "S", "Q", "QN", "QUIET"}, &switches->silent},
        {{"STRICT"}, &switches->strict},
        {{"EXITCODES"}, &switches->exitCodes},
        {{"ADMIN"}, &switches->admin},
        {{"?", "HELP"}, &switches->usage},
        {{"NORESTART"}, &ignored},  // Setup never restarts Windows itself
    };
    for (const FlagSwitch& known : flagSwitches) {
        if (!IsOneOf(name, known.names)) continue;
        if (hasValue) return false;  // "/SILENT=1": not what the switch means
        *known.target = true;
        return true;
    }
    return false;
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
        if (word.empty() || (word[0] != '/' && word[0] != '-')) continue;
        if (!TakeSwitchWord(word, &switches) && switches.refused.empty()) switches.refused = word;
    }
    return switches;
}
