// The answer file of an unattended run (/ANSWERS=), built in a test:
//
//     AnswerFile answers;
//     answers.Dialog(750, "click 2").Box("Do you want to exit Setup?", "Yes");
//
// Entries are written in the order they were added ([Answers] 1=..., 2=...).
// A box pattern (plain text, escaped here) matches the box's text exactly,
// or as a prefix when it ends in '*'; a dialog entry answers one showing of
// that template with actions ("click 2", "check 402", "text 376 C:\IDAPI").
// The format is the engine's: engine/answers.h.
#pragma once

#include <string>
#include <vector>

namespace harness {

// Texts in answer patterns and in the trace: a line break is written \n, a
// backslash before 'n' or before another backslash is doubled.
std::string EscapeAnswerText(const std::string& text);
std::string UnescapeAnswerText(const std::string& text);

class AnswerFile {
public:
    AnswerFile& Box(const std::string& textPattern, const std::string& answer);
    AnswerFile& Dialog(int templateId, const std::string& actions);

    // Leaves setup from the options dialog: its Exit button, Yes to "Do you
    // want to exit Setup?", OK to the box that setup is not complete.
    AnswerFile& ExitFromOptionsDialog();

    // A whole installation of the sample server: every dialog continued
    // (750, 300, the database engine's 375, AUTOEXEC.BAT's 400), the group
    // and its items accepted, the ODBC notice taken, the readme declined.
    static AnswerFile WholeInstallation();

    // A line written as it stands, in its place among the entries (a
    // comment, a malformed line, an entry with a number of its own).
    AnswerFile& Raw(const std::string& line);

    bool Empty() const { return entries_.empty(); }
    std::string Text() const;
    void Write(const std::string& path) const;

private:
    std::vector<std::string> entries_;
};

}  // namespace harness
