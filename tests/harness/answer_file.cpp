#include "tests/harness/answer_file.h"

#include "tests/harness/files.h"

namespace harness {

AnswerFile& AnswerFile::Box(const std::string& textPattern, const std::string& answer) {
    entries_.push_back("box|" + textPattern + "|" + answer);
    return *this;
}

AnswerFile& AnswerFile::Dialog(int templateId, const std::string& actions) {
    entries_.push_back("dialog|" + std::to_string(templateId) + "|" + actions);
    return *this;
}

AnswerFile& AnswerFile::ExitFromOptionsDialog() {
    return Dialog(750, "click 2")
        .Box("Do you want to exit Setup?", "Yes")
        .Box("You have chosen to terminate Setup prematurely.*", "OK");
}

std::string AnswerFile::Text() const {
    std::string text = "[Answers]\r\n";
    for (size_t i = 0; i < entries_.size(); ++i) {
        text += std::to_string(i + 1) + "=" + entries_[i] + "\r\n";
    }
    return text;
}

void AnswerFile::Write(const std::string& path) const { WriteTextFile(path, Text()); }

}  // namespace harness
