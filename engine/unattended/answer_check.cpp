// The answer file checked before a run changes anything: each entry read as
// the replay will read it, and held against the program's dialog templates,
// the actions the replay knows, the button words and the INF's sections.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/copy_gauge_ids.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/dialog_answers_internal.h"
#include "engine/whole_file_internal.h"


namespace answers {
namespace {

// Reads an answer file line by line and collects a readable problem for each faulty entry, going
// on after a fault so that one pass reports them together. CheckAnswerFile gathers the INF's
// section paths, then hands each numbered entry to a Checker, which splits it into kind, dialog
// and actions and tests every action against the control ids parsed from the dialog resource. What
// a template cannot show, its section tree and its controls made at run time, comes from two
// file-wide maps, so SetSectionTreeHooks and DeclareMadeControls must be called before the check.
// An empty result means that no problem was found.
std::map<int, SectionTreeHooks> g_treeHooks;
// Template id to the first and last id of its made controls, both ends included. There is one
// range a template, so a second declaration replaces the first.
std::map<int, std::pair<int, int>> g_madeControls;

// Strips blanks and tabs only; a CR stays, which is why the line readers below remove it
// themselves.
std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::string Lower(std::string text) {
    // The cast matters: tolower on a negative char, as bytes from 0x80 up can be, is undefined.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsNumber(const std::string& text) {
    // Nine digits at most, so 999999999 is the largest number and the atoi and atol calls behind
    // this test cannot overflow. A sign is refused too.
    if (text.empty() || text.size() > 9) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Called twice to take an action apart: "text 5 two words" gives "text" and "5 two words", and the
// latter gives "5" and "two words". Without a blank the rest is empty.
void SplitWord(const std::string& text, std::string* word, std::string* rest) {
    std::string t = Trim(text);
    size_t blank = t.find_first_of(" \t");
    *word = t.substr(0, blank);
    *rest = blank == std::string::npos ? std::string() : Trim(t.substr(blank));
}

// --- Dialog templates of the program's own image -------------------------

const BYTE* SkipNameOrOrdinal(const BYTE* p, const BYTE* end) {
    // Such a field is a zero word (absent), 0xFFFF and an ordinal (4 bytes), or UTF-16 text with
    // its terminator: "OK" takes 6 bytes. In a truncated template the result may lie beyond end,
    // so callers must compare it with end before they read.
    if (p + 2 > end) return end;
    WORD first = *reinterpret_cast<const WORD*>(p);
    if (first == 0x0000) return p + 2;
    if (first == 0xFFFF) return p + 4;
    while (p + 2 <= end && *reinterpret_cast<const WORD*>(p) != 0) p += 2;
    return p + 2;
}

const BYTE* AlignDword(const BYTE* p, const BYTE* base) {
    // Aligns the offset from the template's start, not the address: offset 29 becomes 32, and 32
    // stays.
    size_t offset = static_cast<size_t>(p - base);
    return base + ((offset + 3) & ~static_cast<size_t>(3));
}

// The control ids of a dialog template; false when there is no such
// template. The copy gauge is the engine's own, built in memory.
bool TemplateControls(int templateId, std::set<int>* ids) {
    if (templateId == kCopyGaugeTemplate) {
        ids->insert({kCopyGaugeAction, kCopyGaugeFile, kCopyGaugeBar, kCopyGaugePercent, IDCANCEL});
        return true;
    }
    HMODULE image = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(image, MAKEINTRESOURCEA(templateId), reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (!resource) return false;
    HGLOBAL loaded = LoadResource(image, resource);
    DWORD size = SizeofResource(image, resource);
    const BYTE* base = static_cast<const BYTE*>(LockResource(loaded));
    // The resource exists, so the dialog counts as known, but it yields no control ids.
    if (!base || size < 18) return true;
    const BYTE* end = base + size;
    const BYTE* p = base;
    // An extended template opens with the words 1 and 0xFFFF, where a plain one has its style. The
    // two differ in header size (26 or 18 bytes) and in where style and control count lie.
    bool extended = reinterpret_cast<const WORD*>(p)[0] == 1 && reinterpret_cast<const WORD*>(p)[1] == 0xFFFF;
    DWORD style = 0;
    WORD count = 0;
    if (extended) {
        style = *reinterpret_cast<const DWORD*>(p + 12);
        count = *reinterpret_cast<const WORD*>(p + 16);
        p += 26;
    } else {
        style = *reinterpret_cast<const DWORD*>(p);
        count = *reinterpret_cast<const WORD*>(p + 8);
        p += 18;
    }
    p = SkipNameOrOrdinal(p, end);  // menu
    p = SkipNameOrOrdinal(p, end);  // class
    p = SkipNameOrOrdinal(p, end);  // title
    // The font fields are there only with this style: size, weight, italic and charset in 6 bytes
    // when extended, the size alone in 2 otherwise, then the face name. Skipping them wrongly
    // would shift every control after them.
    if (style & DS_SETFONT) {
        p += extended ? 6 : 2;
        p = SkipNameOrOrdinal(p, end);
    }
    for (WORD i = 0; i < count && p < end; ++i) {
        // Each control record starts on a DWORD boundary, while the variable-length fields before
        // it may end off one.
        p = AlignDword(p, base);
        int id = 0;
        if (extended) {
            if (p + 24 > end) break;
            id = static_cast<int>(*reinterpret_cast<const DWORD*>(p + 20));
            p += 24;
        } else {
            if (p + 18 > end) break;
            // Read as signed, so that 0xFFFF gives -1, the same id an extended template gives for
            // 0xFFFFFFFF.
            id = *reinterpret_cast<const short*>(p + 16);
            p += 18;
        }
        ids->insert(id);
        p = SkipNameOrOrdinal(p, end);  // class
        p = SkipNameOrOrdinal(p, end);  // title
        if (p + 2 > end) break;
        WORD extra = *reinterpret_cast<const WORD*>(p);
        p += 2 + extra;
    }
    return true;
}

// --- The INF's sections -----------------------------------------------------

// Every section path of the INF and each path leading to one, upper-cased.
bool InfSectionPaths(const std::string& infPath, std::set<std::string>* paths) {
    // False leaves the caller without a section list, and tick and untick paths then go unchecked
    // against the INF.
    std::string content;
    if (infPath.empty() || !engine_internal::ReadWholeFile(infPath.c_str(), &content)) return false;
    size_t position = 0;
    while (position < content.size()) {
        size_t end = content.find('\n', position);
        if (end == std::string::npos) end = content.size();
        std::string line = Trim(content.substr(position, end - position));
        position = end + 1;
        if (!line.empty() && line.back() == '\r') line = Trim(line.substr(0, line.size() - 1));
        if (line.size() < 2 || line[0] != '[') continue;
        size_t close = line.find(']');
        if (close == std::string::npos) continue;
        std::string name = line.substr(1, close - 1);
        CharUpperBuffA(&name[0], static_cast<DWORD>(name.size()));
        // "[A\B\C]" adds A, then A\B, and the full A\B\C after the loop, so an answer may tick a
        // parent that has no section of its own.
        for (size_t slash = name.find('\\'); slash != std::string::npos; slash = name.find('\\', slash + 1)) {
            paths->insert(name.substr(0, slash));
        }
        paths->insert(name);
    }
    return true;
}

// The state of one check. The problems keep the order of the file, and the template maps spare
// parsing a dialog again for each entry that names it.
struct Checker {
    std::vector<std::string> problems;
    std::map<int, std::set<int>> templates;
    std::map<int, bool> templateKnown;
    std::set<std::string> sections;
    bool haveSections = false;

    void Problem(const std::string& entry, const std::string& why) { problems.push_back(entry + ": " + why); }

    bool KnownTemplate(int id) {
        auto it = templateKnown.find(id);
        if (it != templateKnown.end()) return it->second;
        // Fills the id set that KnownControl looks in, so this must run for a template before its
        // actions are checked.
        bool known = TemplateControls(id, &templates[id]);
        templateKnown[id] = known;
        return known;
    }

    bool KnownControl(int templateId, int control) {
        if (templateId == 0) return true;  // a dialog that the trace cannot name
        if (templates[templateId].count(control)) return true;
        auto made = g_madeControls.find(templateId);
        return made != g_madeControls.end() && control >= made->second.first && control <= made->second.second;
    }

    // Reports and returns at the first thing that makes the remaining tests pointless. Verbs
    // without a control id are dealt with first; the others share the id test at the end.
    void CheckAction(const std::string& entry, int templateId, const std::string& action) {
        std::string verb, rest;
        SplitWord(action, &verb, &rest);
        verb = Lower(verb);
        std::string where = "action \"" + action + "\"";
        if (verb == "close") {
            if (!rest.empty()) Problem(entry, where + " takes nothing after it");
            return;
        }
        if (verb == "key") {
            std::string key = Lower(rest);
            bool known = key == "return" || key == "enter" || key == "escape" || key == "esc" || key == "tab" ||
                         key == "space" ||
                         (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])));
            if (!known) Problem(entry, where + " names no key this replay knows");
            return;
        }
        if (verb == "wait") {
            // "wait 0" and "wait 60000" pass; "wait 60001", "wait -1" and a bare "wait" do not.
            bool known = IsNumber(rest) && std::atoi(rest.c_str()) <= 60000;
            if (!known) Problem(entry, where + " needs a number of milliseconds up to 60000");
            return;
        }
        if (verb == "tick" || verb == "untick") {
            // Dialog 0 stands for a dialog without a known number, so no tree can be demanded of
            // it.
            if (templateId != 0 && !SectionTreeHooksOf(templateId)) {
                Problem(entry, where + ": dialog " + std::to_string(templateId) + " has no section tree");
                return;
            }
            std::string path = rest;
            // Both quotes must be present; the length test keeps a lone quote from counting as a
            // pair.
            if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
            if (path.empty()) {
                Problem(entry, where + " names no section");
                return;
            }
            std::string upper = path;
            // Folded with the same call as the INF's paths, so both sides agree on letters beyond
            // ASCII; the message keeps the spelling of the answer file.
            CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
            if (haveSections && !sections.count(upper)) Problem(entry, where + ": no section \"" + path + "\" in the INF");
            return;
        }
        std::string idText, value;
        SplitWord(rest, &idText, &value);
        bool takesValue = verb == "text" || verb == "select" || verb == "dblclick";
        if (verb != "click" && verb != "check" && verb != "uncheck" && !takesValue) {
            Problem(entry, where + ": unknown action \"" + verb + "\"");
            return;
        }
        if (!IsNumber(idText)) {
            Problem(entry, where + " needs a control id");
            return;
        }
        int id = std::atoi(idText.c_str());
        if (!KnownControl(templateId, id)) {
            Problem(entry, where + ": dialog " + std::to_string(templateId) + " has no control " + idText);
            return;
        }
        // "click 5 x" is reported here and "select 5" below, for want of an index. "text 5"
        // passes, since an empty text is allowed.
        if (!takesValue && !value.empty()) Problem(entry, where + " takes nothing after the control id");
        if ((verb == "select" || verb == "dblclick") && !IsNumber(value)) {
            Problem(entry, where + " needs an entry index");
        }
    }

    void CheckEntry(const std::string& key, const std::string& value) {
        std::string entry = "entry " + key;
        size_t bar = value.find('|');
        if (bar == std::string::npos) {
            Problem(entry, "not of the form box|<text>|<button> or dialog|<id>|<actions>");
            return;
        }
        std::string kind = Lower(Trim(value.substr(0, bar)));
        std::string rest = value.substr(bar + 1);
        if (kind == "box") {
            // The last bar parts the button from the text, so the text may hold bars itself: in
            // "box|A|B?|yes" the word is "yes". The text is not examined.
            size_t last = rest.rfind('|');
            if (last == std::string::npos) {
                Problem(entry, "a box entry needs |<button> after its text");
                return;
            }
            std::string word = Trim(rest.substr(last + 1));
            int id = ButtonIdOfWord(word);
            if (id < IDOK || id > IDCONTINUE) Problem(entry, "\"" + word + "\" is no button of a box");
            return;
        }
        if (kind != "dialog") {
            Problem(entry, "\"" + kind + "\" is neither box nor dialog");
            return;
        }
        size_t next = rest.find('|');
        std::string idText = Trim(rest.substr(0, next));
        if (!IsNumber(idText)) {
            Problem(entry, "\"" + idText + "\" is no dialog number");
            return;
        }
        int templateId = std::atoi(idText.c_str());
        // An unknown dialog is reported once and its actions are skipped, as each of their
        // controls would fail too.
        if (templateId != 0 && !KnownTemplate(templateId)) {
            Problem(entry, "setup has no dialog " + idText);
            return;
        }
        std::string actions = next == std::string::npos ? std::string() : rest.substr(next + 1);
        for (const std::string& action : dialog_answers::SplitActions(actions)) CheckAction(entry, templateId, action);
    }
};

}  // namespace

void SetSectionTreeHooks(int templateId, const SectionTreeHooks& hooks) { g_treeHooks[templateId] = hooks; }

const SectionTreeHooks* SectionTreeHooksOf(int templateId) {
    auto it = g_treeHooks.find(templateId);
    // The pointer stays valid, since map nodes do not move and nothing is erased here; a later
    // SetSectionTreeHooks for the same id changes what it points to.
    return it == g_treeHooks.end() ? nullptr : &it->second;
}

void DeclareMadeControls(int templateId, int first, int last) { g_madeControls[templateId] = {first, last}; }

std::vector<std::string> CheckAnswerFile(const std::string& answerFile, const std::string& infPath) {
    Checker checker;
    std::string content;
    if (!engine_internal::ReadWholeFile(answerFile.c_str(), &content)) {
        checker.Problem("the answer file " + answerFile, "cannot be read");
        return checker.problems;
    }
    checker.haveSections = InfSectionPaths(infPath, &checker.sections);
    std::set<long> numbers;
    bool inSection = false;
    size_t position = 0;
    int lineNumber = 0;
    while (position <= content.size()) {
        size_t end = content.find('\n', position);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(position, end - position);
        position = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';') continue;
        if (trimmed[0] == '[') {
            // Any other header, or one without its closing bracket, ends the answers until the
            // next [Answers], whose case does not matter.
            inSection = trimmed.size() >= 2 && trimmed.back() == ']' &&
                        lstrcmpiA(Trim(trimmed.substr(1, trimmed.size() - 2)).c_str(), "Answers") == 0;
            continue;
        }
        if (!inSection) continue;
        // The first equals sign ends the key, so the entry may contain more of them. A line
        // without one gets an empty key and fails the number test.
        size_t equals = line.find('=');
        std::string key = equals == std::string::npos ? std::string() : Trim(line.substr(0, equals));
        if (!IsNumber(key)) {
            checker.Problem("line " + std::to_string(lineNumber), "\"" + trimmed + "\" is not N=<entry>");
            continue;
        }
        long number = std::atol(key.c_str());
        // Compared by value, so "01" repeats "1". The repeated entry's content is not checked.
        if (!numbers.insert(number).second) {
            checker.Problem("entry " + key, "the number is given twice");
            continue;
        }
        checker.CheckEntry(key, line.substr(equals + 1));
    }
    return checker.problems;
}

}  // namespace answers
