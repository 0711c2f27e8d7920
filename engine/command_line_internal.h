// Command line (command_line.cpp)
//
// The engine's own command-line switches.
#pragma once

#include <string>
#include <vector>

struct EngineSwitches {
    bool admin = false;    // /ADMIN
    bool usage = false;    // /? or /HELP
    bool answers = false;  // /ANSWERS=<file> given (the file may be empty)
    std::string answerFile;
    std::string traceFile;  // /TRACE=<file>
    std::string infPath;    // /INF=<file>
    bool silent = false;      // /SILENT
    bool strict = false;      // /STRICT
    bool exitCodes = false;   // /EXITCODES
    std::string recordFile;   // /RECORD=<file>
    std::string logFile;      // /LOG=<file>
    std::string openQuote;    // the word whose quote is never closed; left out of the switches
    std::string refused;      // the first switch that is unknown or whose value does not fit it
};

// The words of a command line: runs of characters between blanks, where a
// double-quoted part may hold blanks; the quotes themselves are dropped.
std::vector<std::string> SplitCommandWords(const char* commandLine);

EngineSwitches ParseEngineSwitches(const char* commandLine);

// The engine's switches in the usage box: a line a switch, what it does
// indented below it; no line wider than kUsageLineMost characters.
extern const char kEngineUsageText[];
const int kUsageLineMost = 60;
