// The answer file, the matching of boxes and dialogs to its entries, and the
// run trace. The hook that applies the answers to boxes is box_hook.cpp; the
// dialog actions run in dialog_answers.cpp.
#include "engine/unattended/answers.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/text.h"
#include "engine/unattended/answers_internal.h"
#include "engine/unattended/unattended.h"
#include "engine/whole_file_internal.h"

namespace answers {
namespace {

// One understood line of the answer file. Box entries fill pattern and answer, dialog entries
// templateId and actions. AnswerBox and TakeDialogEntry set used, so an entry serves at most one
// box or showing until the file is opened again.
struct Entry {
    long number = 0;
    bool isDialog = false;
    std::string pattern;  // box: the text pattern, unescaped
    std::string answer;   // box: the answer word
    int templateId = 0;   // dialog
    std::string actions;  // dialog
    bool used = false;
};

// Bounds only the lines kept in memory for TraceLines; the trace file goes on growing past it.
const size_t kMostTraceLines = 100000;

bool g_active = false;
FILE* g_traceFile = nullptr;
bool g_tracing = false;
// Sorted by number once ParseAnswerFile is done, so the first match in a forward scan is the
// lowest-numbered one.
std::vector<Entry> g_entries;
std::vector<std::string> g_traceLines;
// Pattern and button id pairs from DeclareSilentDefault. CloseFiles leaves them in place, so they
// hold for later openings too.
std::vector<std::pair<std::string, int>> g_silentDefaults;

bool EqualNoCase(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// Digits only, without a sign. The limit of nine digits keeps the largest value, 999999999, inside
// a 32-bit int or long, so the atoi and atol calls behind this check cannot overflow.
bool IsNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Line breaks of a box text in one form: CR LF and a lone CR become LF.
std::string NormalizeBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the LF of a CR LF pair, which would otherwise give a second line break.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// One "N=..." line of the [Answers] section; false when it is not understood.
bool ParseEntry(const std::string& key, const std::string& value, Entry* entry) {
    if (!IsNumber(key)) return false;
    entry->number = std::atol(key.c_str());
    std::string text = value;
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    text.erase(0, start);
    size_t bar = text.find('|');
    if (bar == std::string::npos) return false;
    std::string kind = TrimBlanks(text.substr(0, bar));
    std::string rest = text.substr(bar + 1);
    if (EqualNoCase(kind, "box")) {
        // The answer follows the last bar, so the pattern may itself contain bars: "box|A|B|OK"
        // gives the pattern "A|B" and the answer "OK".
        size_t last = rest.rfind('|');
        if (last == std::string::npos) return false;
        entry->isDialog = false;
        // Unescaped only after the split and not trimmed: blanks next to the bars belong to the
        // pattern and must be in the box text as well.
        entry->pattern = UnescapeText(rest.substr(0, last));
        entry->answer = TrimBlanks(rest.substr(last + 1));
        return true;
    }
    if (EqualNoCase(kind, "dialog")) {
        size_t next = rest.find('|');
        // Without a second bar, next is npos and substr takes the whole rest: "dialog|750" is a
        // valid entry with template 750 and no actions.
        std::string id = TrimBlanks(rest.substr(0, next));
        if (!IsNumber(id)) return false;
        entry->isDialog = true;
        entry->templateId = std::atoi(id.c_str());
        entry->actions = next == std::string::npos ? std::string() : rest.substr(next + 1);
        return true;
    }
    return false;
}

// Appends the entries of each [Answers] section to g_entries, then sorts them. Lines that cannot
// be used are traced and skipped, so one bad line does not cost the others.
void ParseAnswerFile(const std::string& content) {
    bool inSection = false;
    size_t position = 0;
    // The last line needs no line break: end is then set to content.size(), and position moves one
    // past it, which ends the loop.
    while (position <= content.size()) {
        size_t end = content.find('\n', position);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(position, end - position);
        position = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed[0] == ';') continue;
        if (trimmed[0] == '[') {
            // Any other line starting with '[' ends the section, also one without its closing
            // bracket.
            inSection = trimmed.size() >= 2 && trimmed.back() == ']' &&
                        EqualNoCase(TrimBlanks(trimmed.substr(1, trimmed.size() - 2)), "Answers");
            continue;
        }
        if (!inSection) continue;
        size_t equals = line.find('=');
        Entry entry;
        if (equals == std::string::npos ||
            !ParseEntry(TrimBlanks(line.substr(0, equals)), line.substr(equals + 1), &entry)) {
            Trace("answers|" + EscapeText(trimmed) + "|not understood");
            continue;
        }
        // Checked before the push, so the entry that stands first in the file wins and the numbers
        // in g_entries stay unique.
        bool taken = std::any_of(g_entries.begin(), g_entries.end(),
                                 [&](const Entry& e) { return e.number == entry.number; });
        if (taken) {
            Trace("answers|" + std::to_string(entry.number) + "|given twice");
            continue;
        }
        g_entries.push_back(entry);
    }
    std::stable_sort(g_entries.begin(), g_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.number < b.number; });
}

// Compares a whole text or a prefix. "Setup is complete.*" compares the 18 characters before the
// star; a lone "*" has an empty prefix and matches every text. Only a star at the end is special.
bool Matches(const std::string& pattern, const std::string& text) {
    if (!pattern.empty() && pattern.back() == '*') {
        return text.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0 &&
               text.size() >= pattern.size() - 1;
    }
    return pattern == text;
}

void OpenTraceFile(const std::string& traceFile) {
    if (traceFile.empty()) return;
    // When the file cannot be opened the pointer stays null, and Trace then keeps its lines in
    // memory only.
    g_traceFile = std::fopen(traceFile.c_str(), "wb");
}

}  // namespace

bool OpenFiles(const std::string& answerFile, const std::string& traceFile) {
    // Switched on before the answer file is read, because Trace drops lines while it is off and
    // the parser reports bad lines through it.
    g_tracing = true;
    OpenTraceFile(traceFile);
    if (!answerFile.empty()) {
        g_active = true;
        std::string content;
        if (engine_internal::ReadWholeFile(answerFile.c_str(), &content)) {
            ParseAnswerFile(content);
        } else {
            Trace("answers|" + EscapeText(answerFile) + "|cannot be read");
        }
    } else if (traceFile.empty()) {
        g_tracing = false;
        return false;
    }
    return true;
}

void OpenWithoutFile(const std::string& traceFile) {
    g_active = true;
    g_tracing = true;
    OpenTraceFile(traceFile);
}

bool Active() { return g_active; }
bool Tracing() { return g_tracing; }

void CloseFiles() {
    if (g_traceFile) std::fclose(g_traceFile);
    g_traceFile = nullptr;
    g_active = false;
    g_tracing = false;
    g_entries.clear();
    g_traceLines.clear();
}

// Looks for an entry first and for a declared silent default second. With neither, the result
// keeps defaultId and the status kUnanswered it starts with.
BoxAnswer AnswerBox(LPCSTR text, const std::vector<int>& buttons, int defaultId) {
    BoxAnswer result;
    result.id = defaultId;
    std::string boxText = NormalizeBreaks(text ? text : "");
    for (Entry& entry : g_entries) {
        if (entry.isDialog || entry.used || !Matches(entry.pattern, boxText)) continue;
        // Used up before the answer is looked at, so an entry with a bad answer is not tried again
        // on the next box.
        entry.used = true;
        int id = ButtonIdOfWord(entry.answer);
        // ButtonIdOfWord gives 0 for an unknown word, which counts as a bad answer just like a
        // button the box lacks.
        if (id != 0 && std::find(buttons.begin(), buttons.end(), id) != buttons.end()) {
            result.id = id;
            result.status = BoxAnswer::kAnswered;
        } else {
            result.status = BoxAnswer::kBadAnswer;
        }
        return result;
    }
    if (unattended::CurrentSwitches().silent) {
        for (const auto& declared : g_silentDefaults) {
            if (!Matches(declared.first, boxText)) continue;
            // The status stays kUnanswered, since no entry chose the button. For a box with Yes
            // and No, a declared "No" gives IDNO even when defaultId is IDYES; a declared button
            // the box lacks leaves defaultId.
            if (std::find(buttons.begin(), buttons.end(), declared.second) != buttons.end()) result.id = declared.second;
            break;
        }
    }
    return result;
}

void DeclareSilentDefault(const std::string& textPattern, const std::string& buttonWord) {
    // Breaks are normalized as in AnswerBox, or a pattern written with CR LF would never equal a
    // box text. The pattern is not unescaped, so it holds real line breaks.
    g_silentDefaults.emplace_back(NormalizeBreaks(textPattern), ButtonIdOfWord(buttonWord));
}

// Takes the lowest-numbered unused entry: with entries 3 and 7 for one template, the first call
// takes 3, the second 7 and a third returns false. A null actions pointer still uses the entry up.
bool TakeDialogEntry(int templateId, std::string* actions) {
    for (Entry& entry : g_entries) {
        if (!entry.isDialog || entry.used || entry.templateId != templateId) continue;
        entry.used = true;
        if (actions) *actions = entry.actions;
        return true;
    }
    return false;
}

int AnswerUnseenByDefault(int templateId, int defaultButton) {
    const unattended::Switches& switches = unattended::CurrentSwitches();
    if (!g_active || !switches.silent || !switches.recordFile.empty()) return 0;
    for (const Entry& entry : g_entries) {
        // An unused entry has actions to run on the real window, so the dialog has to be shown.
        // The entry is only looked at here and stays free for TakeDialogEntry.
        if (entry.isDialog && !entry.used && entry.templateId == templateId) return 0;
    }
    // The lines of a showing whose answer run found nothing to do
    // (dialog_answers.cpp), in their order.
    const std::string dialog = "dialog|" + std::to_string(templateId);
    const std::string click = "click " + std::to_string(defaultButton);
    const std::string what = "dialog " + std::to_string(templateId);
    Trace(dialog + "|shown");
    Trace(dialog + "|unanswered");
    if (unattended::StopForUnanswered(what)) unattended::EndRun();
    unattended::LogAnsweredByDefault(what, click);
    Trace("action|" + std::to_string(templateId) + "|" + click);
    Trace(dialog + "|closed");
    return defaultButton;
}

void Trace(const std::string& line) {
    if (!g_tracing) return;
    // Past the limit new lines are dropped and the earliest ones stay.
    if (g_traceLines.size() < kMostTraceLines) g_traceLines.push_back(line);
    if (g_traceFile) {
        std::fwrite(line.data(), 1, line.size(), g_traceFile);
        // The file is opened in binary mode, so the CR is written here.
        std::fwrite("\r\n", 1, 2, g_traceFile);
        // Flushed after each line, so the trace on disk is current even if the process ends
        // abruptly.
        std::fflush(g_traceFile);
    }
}

std::vector<std::string> TraceLines() { return g_traceLines; }

std::string EscapeText(const std::string& text) {
    std::string plain = NormalizeBreaks(text);
    std::string out;
    out.reserve(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        char c = plain[i];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\' && i + 1 < plain.size() && (plain[i + 1] == 'n' || plain[i + 1] == '\\')) {
            // Only a backslash that UnescapeText would read as an escape is doubled: C:\new
            // becomes C:\\new, while C:\dir stays as it is.
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

// Reads left to right and consumes both characters of an escape, so in C:\\new the second
// backslash is not joined with the n into a line break. Other backslashes are kept.
std::string UnescapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {
struct ButtonName {
    const char* word;
    int id;
};
// Read both ways, by ButtonIdOfWord and ButtonWord; each id stands here once, so an id has one
// word.
const ButtonName kButtonNames[] = {
    {"OK", IDOK},       {"Cancel", IDCANCEL}, {"Abort", IDABORT}, {"Retry", IDRETRY},
    {"Ignore", IDIGNORE}, {"Yes", IDYES},     {"No", IDNO},       {"Help", IDHELP},
    {"Try", IDTRYAGAIN}, {"Continue", IDCONTINUE},
};
}  // namespace

int ButtonIdOfWord(const std::string& word) {
    std::string w = TrimBlanks(word);
    // A number is returned without a look at the table, so "6" gives the same id as "Yes"; whether
    // the box has that button is for AnswerBox to check.
    if (IsNumber(w)) return std::atoi(w.c_str());
    for (const ButtonName& name : kButtonNames) {
        if (EqualNoCase(w, name.word)) return name.id;
    }
    return 0;
}

std::string ButtonWord(int id) {
    for (const ButtonName& name : kButtonNames) {
        if (name.id == id) return name.word;
    }
    // An id without a word is written as its number, which ButtonIdOfWord can read back: 1001
    // gives "1001".
    return std::to_string(id);
}

}  // namespace answers
