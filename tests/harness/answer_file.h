// The answer file of an unattended run (/ANSWERS=), built in a test:
//
//     AnswerFile answers;
//     answers.Dialog(750, "click 2").Box("Do you want to exit Setup?", "Yes");
//
// Entries are written in the order they were added ([Answers] 1=..., 2=...).
// A box pattern matches the box's text exactly, or as a prefix when it ends
// in '*'; a dialog entry answers one showing of that template with a list of
// actions ("click 2", "check 402", "text 376 C:\IDAPI", ...).
#pragma once

#include <string>
#include <vector>

namespace harness {

class AnswerFile {
public:
    AnswerFile& Box(const std::string& textPattern, const std::string& answer);
    AnswerFile& Dialog(int templateId, const std::string& actions);

    // Leaves setup from the options dialog: its Exit button, Yes to "Do you
    // want to exit Setup?", OK to the box that setup is not complete.
    AnswerFile& ExitFromOptionsDialog();

    bool Empty() const { return entries_.empty(); }
    std::string Text() const;
    void Write(const std::string& path) const;

private:
    std::vector<std::string> entries_;
};

}  // namespace harness
