/*
 * Collects the answers of an unattended run and turns them into the text of an answer file. Box
 * and Dialog queue entries in call order and return the same object, so calls can be chained.
 * Numbers are given only when Text builds the result, starting from 1, and Write stores that text.
 */
#include "tests/harness/answer_file.h"

#include "tests/harness/files.h"

namespace harness {

std::string EscapeAnswerText(const std::string& text) {
    std::string escaped;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // At the end of the text there is no next character, so a last backslash stays single.
        // C:\IDAPI stays as it is, while C:\new becomes C:\\new, because \n would read as a line
        // break.
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\\' && (next == 'n' || next == '\\')) {
            escaped += "\\\\";
        } else if (c != '\r') {
            escaped += c;
        }
    }
    return escaped;
}

std::string UnescapeAnswerText(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            plain += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

AnswerFile& AnswerFile::Box(const std::string& textPattern, const std::string& answer) {
    // Just the pattern is escaped; the answer is stored as given.
    entries_.push_back("box|" + EscapeAnswerText(textPattern) + "|" + answer);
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

AnswerFile AnswerFile::WholeInstallation() {
    return AnswerFile()
        .Dialog(750, "click 1")
        .Dialog(300, "click 1")
        .Dialog(375, "click 1")
        .Dialog(400, "click 1")
        .Box("Would you like to create a new*", "Yes")
        .Box("Would you like to add *", "Yes")
        .Box("ODBC was installed.*", "OK")
        .Box("Setup is complete.*", "No");
}

std::string AnswerFile::Text() const {
    std::string text = "[Answers]\r\n";
    int number = 0;
    for (const std::string& entry : entries_) {
        // The leading \x01 marks a line from Raw. It is cut off and the counter stands still: Box,
        // Raw, Box gives 1=, the raw line, 2=.
        if (!entry.empty() && entry[0] == '\x01') {
            text += entry.substr(1) + "\r\n";
        } else {
            text += std::to_string(++number) + "=" + entry + "\r\n";
        }
    }
    return text;
}

AnswerFile& AnswerFile::Raw(const std::string& line) {
    entries_.push_back("\x01" + line);
    return *this;
}

void AnswerFile::Write(const std::string& path) const { WriteTextFile(path, Text()); }

}  // namespace harness
