// The answer file and the trace opened and closed (answers.cpp). answers::Open,
// OpenUnattended and Close (box_hook.cpp) wrap these with the box hook, so
// that the hook stands above what it answers with.
#pragma once

#include <string>

namespace answers {

// Opens the answer file and the trace file as Open describes; true when
// boxes are to be watched (an answer file or a trace file given).
bool OpenFiles(const std::string& answerFile, const std::string& traceFile);
// Answers by default buttons, with an optional trace file.
void OpenWithoutFile(const std::string& traceFile);
// Closes the trace file and forgets the entries and the traced lines.
void CloseFiles();

}  // namespace answers
