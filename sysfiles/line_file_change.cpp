// The line-file change: the search, the "File Change" dialog and the rewrite.
#include "sysfiles/line_file_change.h"

#include <cstring>

#include "engine/journal.h"
#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "product/messages.h"
#include "resources/resource.h"
#include "selection/ansi_chars.h"
#include "selection/dialog_utils.h"
#include "selection/line_piece_reader.h"
#include "sysfiles/change_dialog.h"

namespace {

const int kSymbolBufferSize = 256;
const int kLoggedSymbolBufferSize = 255;  // symbols logged after acceptance: 254 characters
const int kPieceBufferSize = LinePieceReader::kPieceSize;
static_assert(kPieceBufferSize == kLinePieceMost + 1, "a piece is a line of the change");

const char* const kChangeSymbols[] = {"ORIGFILE", "BCKFILE", "SEARCHSTR1", "SEARCHSTR2",
                                      "NEWSTRING", "OLDSTRING", "LINENUM", "REPLACEMODE"};

// The outcome of the last UpdateFile's dialog, for LastRewriteSucceeded.
bool g_lastRewriteSucceeded = false;

BOOL ReplaceByMove(LPCSTR temporary, LPCSTR original) {
    return MoveFileExA(temporary, original, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
FileReplaceFunction g_replace = ReplaceByMove;

// The piece without its line end. Read as text, a line ends in "\n" alone.
void CutLineEnd(LPSTR text, int length) {
    if (length > 0 && text[length - 1] == '\n') text[length - 1] = '\0';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool IsLabel(LPCSTR lower) {
    while (IsBlank(*lower)) ++lower;
    return *lower == ':';
}

bool IsRemark(LPCSTR lower) {
    while (*lower == ' ' || *lower == '\t') ++lower;
    LPCSTR end = lower;
    while (*end && *end != ' ' && *end != '\t') ++end;
    return end - lower == 3 && strncmp(lower, "rem", 3) == 0;
}

// The search string occurs, and its first occurrence starts the line or
// follows a character that is not a letter. An empty search string matches
// nothing where `emptyMatchesNothing` says so.
// strstr(text, search), without the run-time's call: a search looks at
// every line of the file.
LPCSTR FirstOccurrence(LPCSTR text, LPCSTR search) {
    const char first = search[0];
    if (first == '\0') return text;
    for (; *text; ++text) {
        if (*text != first) continue;
        int i = 1;
        while (search[i] && text[i] == search[i]) ++i;
        if (search[i] == '\0') return text;
    }
    return nullptr;
}

bool MatchesAtWordStart(LPCSTR lower, LPCSTR search, bool emptyMatchesNothing) {
    if (emptyMatchesNothing && search[0] == '\0') return false;
    LPCSTR found = FirstOccurrence(lower, search);
    if (!found) return false;
    if (found == lower) return true;
    LPCSTR before = CharPrevA(lower, found);
    return !IsCharAlphaA(*before);
}

void LowerCopy(LPCSTR text, LPSTR out, int size) {
    CopyBounded(out, size, text);
    CharLowerBuffA(out, static_cast<DWORD>(strlen(out)));
}

// Lower-cases the lines of one search. Where the code page has no
// double-byte characters every byte is lowered on its own, so a table made
// by one CharLowerBuffA call lowers each line without a call; otherwise each
// line goes through CharLowerBuffA.
class LineLowerer {
public:
    LineLowerer() : byByte_(!ansi::HasLeadBytes()) {
        if (!byByte_) return;
        for (int c = 0; c < 256; ++c) table_[c] = static_cast<char>(c);
        CharLowerBuffA(table_ + 1, 255);
    }
    // As LowerCopy of the text (its first `length` bytes, up to a zero byte)
    // into out, which holds kPieceBufferSize characters.
    void Lower(LPCSTR text, int length, LPSTR out) const {
        if (!byByte_) {
            LowerCopy(text, out, kPieceBufferSize);
            return;
        }
        int i = 0;
        for (; i < length && text[i]; ++i) out[i] = table_[static_cast<unsigned char>(text[i])];
        out[i] = '\0';
    }

private:
    bool byByte_;
    char table_[256];
};

// Case-insensitive: does `text` occur anywhere in `within`?
bool ContainsIgnoringCase(LPCSTR within, LPCSTR text) {
    char lowerWithin[kSymbolBufferSize];
    char lowerText[kSymbolBufferSize];
    LowerCopy(within, lowerWithin, sizeof lowerWithin);
    LowerCopy(text, lowerText, sizeof lowerText);
    return strstr(lowerWithin, lowerText) != nullptr;
}

void ReadSymbol(LPCSTR name, LPSTR buffer, int size) {
    buffer[0] = '\0';
    CbGetSymbolValue(name, buffer, size);
}

bool FileExists(LPCSTR path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RemoveChangeSymbols() {
    for (LPCSTR name : kChangeSymbols) FRemoveSymbol(name);
}

// --- the proposal ---------------------------------------------------------

// With an old line: the position in it after the occurrence of the search
// string, past every '=', ' ', ';' and every whole %reference%. Without
// either search string in the line: its end.
int InsertionPoint(LPCSTR oldLine, LPCSTR search1, LPCSTR search2) {
    char lower[kSymbolBufferSize];
    LowerCopy(oldLine, lower, sizeof lower);
    int length = static_cast<int>(strlen(lower));
    LPCSTR found = search1[0] ? strstr(lower, search1) : nullptr;
    LPCSTR search = search1;
    if (!found && search2[0]) {
        found = strstr(lower, search2);
        search = search2;
    }
    if (!found) return length;
    int position = static_cast<int>(found - lower) + static_cast<int>(strlen(search));
    while (position < length) {
        char c = lower[position];
        if (c == '=' || c == ' ' || c == ';') {
            ++position;
        } else if (c == '%') {
            LPCSTR close = strchr(lower + position + 1, '%');
            if (!close) break;
            position = static_cast<int>(close - lower) + 1;
        } else {
            break;
        }
    }
    return position;
}

// Fills the context's proposal and the edit; selects what the user is asked
// to look at.
void MakeProposal(HWND dialog, FileChangeContext* context) {
    char* proposal = context->proposal;
    const int proposalSize = sizeof context->proposal;
    char mode[kSymbolBufferSize];
    char insertMode[32];
    char appendMode[32];
    ReadSymbol("REPLACEMODE", mode, sizeof mode);
    FormatSetupMessage(insertMode, sizeof insertMode, MSG_MODE_INSERT);
    FormatSetupMessage(appendMode, sizeof appendMode, MSG_MODE_APPEND);

    // The whole new line up to the length a line may have: a proposal cut
    // shorter would be written cut when accepted.
    char newString[kNewContentsMost + 1];
    ReadSymbol("NEWSTRING", newString, sizeof newString);
    int selectFrom = 0;
    int selectTo = -1;
    if (lstrcmpA(mode, appendMode) == 0) {
        CopyBounded(proposal, proposalSize, newString);
    } else if (lstrcmpA(mode, insertMode) == 0) {
        char oldLine[kSymbolBufferSize];
        char search1[kSearchStringMost + 1];
        char search2[kSearchStringMost + 1];
        ReadSymbol("OLDSTRING", oldLine, sizeof oldLine);
        ReadSymbol("SEARCHSTR1", search1, sizeof search1);
        ReadSymbol("SEARCHSTR2", search2, sizeof search2);
        if (oldLine[0] == '\0') {
            FormatBounded(proposal, proposalSize, "%s%s", search1, newString);
        } else {
            int point = InsertionPoint(oldLine, search1, search2);
            char head[kSymbolBufferSize];
            CopyBounded(head, point + 1, oldLine);
            FormatBounded(proposal, proposalSize, "%s%s%s", head, newString, oldLine + point);
            int headLength = static_cast<int>(strlen(head));
            int proposalLength = static_cast<int>(strlen(proposal));
            selectFrom = headLength < proposalLength ? headLength : proposalLength;
            int insertedEnd = headLength + static_cast<int>(strlen(newString));
            selectTo = insertedEnd < proposalLength ? insertedEnd : proposalLength;
        }
    } else {
        proposal[0] = '\0';
    }
    SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, proposal);
    SendDlgItemMessageA(dialog, IDC_NEW_CONTENTS, EM_SETSEL, selectFrom, selectTo);
}



// The context the dialog was given, kept with the dialog from WM_INITDIALOG
// on; null before.
FileChangeContext* ContextOf(HWND dialog) {
    return reinterpret_cast<FileChangeContext*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The context of a dialog shown without one (the exported procedure run by
// a caller that passes no parameter).
FileChangeContext* OwnContext() {
    static FileChangeContext own;
    return &own;
}

// --- the rewrite ----------------------------------------------------------

bool WriteAll(HANDLE file, const char* data, int length) {
    DWORD written = 0;
    return length == 0 || (WriteFile(file, data, static_cast<DWORD>(length), &written, nullptr) && written == static_cast<DWORD>(length));
}


// The directory part of the path, with its backslash when it is a root.
void DirectoryOf(LPCSTR path, LPSTR out, int size) {
    CopyBounded(out, size, path);
    LPSTR last = nullptr;
    for (LPSTR p = out; *p; p = CharNextA(p)) {
        if (*p == '\\') last = p;
    }
    if (!last) {
        CopyBounded(out, size, ".");
    } else if (last > out && *CharPrevA(out, last) == ':') {
        last[1] = '\0';
    } else {
        *last = '\0';
    }
}

// Copies the file's bytes from `offset` to its end into the temporary file:
// what follows the Ctrl-Z that ends the text, unchanged.
bool CopyFrom(LPCSTR original, LONGLONG offset, HANDLE temporary) {
    HANDLE in = CreateFileA(original, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER at;
    at.QuadPart = offset;
    bool ok = SetFilePointerEx(in, at, nullptr, FILE_BEGIN) != FALSE;
    char block[16 * 1024];
    DWORD got = 0;
    while (ok && (ok = ReadFile(in, block, sizeof block, &got, nullptr) != FALSE) && got > 0) {
        ok = WriteAll(temporary, block, static_cast<int>(got));
    }
    CloseHandle(in);
    return ok;
}

// Copies the original into the temporary file with the change made. The
// original is read as text and written back as text: each line ends in
// CR LF, and a Ctrl-Z that ends the text stays last, with whatever follows
// it, after a line added at the end.
bool WriteChangedCopy(HANDLE temporary, LPCSTR original, LPCSTR acceptedText, unsigned lineNumber) {
    LinePieceReader reader(original);
    if (!reader.IsOpen()) {
        LogSetupMessage(MSG_ORIGINAL_NOT_OPENED);
        return false;
    }
    char piece[kPieceBufferSize];
    int length = 0;
    bool lastHadLineEnd = true;
    bool ok = true;
    int acceptedLength = static_cast<int>(strlen(acceptedText));
    for (unsigned number = 1; ok && reader.Next(piece, &length); ++number) {
        bool hasLineEnd = piece[length - 1] == '\n';
        if (number == lineNumber) {
            ok = WriteAll(temporary, acceptedText, acceptedLength) && WriteAll(temporary, "\r\n", 2);
            lastHadLineEnd = true;
        } else {
            ok = WriteAll(temporary, piece, hasLineEnd ? length - 1 : length) &&
                 (!hasLineEnd || WriteAll(temporary, "\r\n", 2));
            lastHadLineEnd = hasLineEnd;
        }
    }
    if (reader.Failed()) ok = false;
    if (ok && lineNumber == 0) {
        if (!lastHadLineEnd) ok = WriteAll(temporary, "\r\n", 2);
        ok = ok && WriteAll(temporary, acceptedText, acceptedLength) && WriteAll(temporary, "\r\n", 2);
    }
    if (ok && reader.MarkOffset() >= 0) ok = CopyFrom(original, reader.MarkOffset(), temporary);
    if (!ok) ShowSetupError(MSG_TEMP_FILE_NOT_OPENED);
    return ok;
}

}  // namespace

void SetFileReplaceForTests(FileReplaceFunction replace) { g_replace = replace ? replace : ReplaceByMove; }

bool LastRewriteSucceeded() { return g_lastRewriteSucceeded; }

bool RewriteChangedFile(LPCSTR acceptedText) {
    char original[kSymbolBufferSize];
    int originalLength = CbGetSymbolValue("ORIGFILE", original, sizeof original);
    if (originalLength <= 0 || originalLength > kRewritePathMost) {
        ShowSetupError(MSG_TEMP_FILE_NOT_OPENED);
        return false;
    }
    char directory[kSymbolBufferSize];
    DirectoryOf(original, directory, sizeof directory);
    // GetTempFileNameA creates the file under a name no other file has.
    char temporary[MAX_PATH];
    if (!GetTempFileNameA(directory, "stn", 0, temporary)) {
        ShowSetupError(MSG_TEMP_FILE_NOT_OPENED);
        return false;
    }
    JournalNewFile(temporary);  // a kill before the replace leaves none behind
    HANDLE out = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        DeleteFileA(temporary);
        ShowSetupError(MSG_TEMP_FILE_NOT_OPENED);
        return false;
    }

    bool exists = FileExists(original);
    bool ok;
    if (exists) {
        char lineText[32];
        ReadSymbol("LINENUM", lineText, sizeof lineText);
        ok = WriteChangedCopy(out, original, acceptedText, ParseDecimal(lineText));
    } else {
        ok = WriteAll(out, acceptedText, static_cast<int>(strlen(acceptedText)));
        if (!ok) ShowSetupError(MSG_TEMP_FILE_NOT_OPENED);
    }
    if (!CloseHandle(out) && ok) {
        ok = false;
        ShowSetupError(MSG_TEMP_FILE_NOT_OPENED);
    }
    if (!ok) {
        DeleteFileA(temporary);
        return false;
    }

    // A read-only original is made writable for the replace, and made
    // read-only again when the replace fails.
    DWORD attributes = exists ? GetFileAttributesA(original) : INVALID_FILE_ATTRIBUTES;
    bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly) SetFileAttributesA(original, attributes & ~FILE_ATTRIBUTE_READONLY);
    JournalFileContents(original);
    if (!g_replace(temporary, original)) {
        if (readOnly) SetFileAttributesA(original, attributes);
        DeleteFileA(temporary);
        ShowSetupError(MSG_TEMP_FILE_NOT_RENAMED);
        return false;
    }
    return true;
}

static int GetOldStringFromFileBody();
extern "C" int WINAPI GetOldStringFromFile() {
    return CatchAtEntry("GetOldStringFromFile", GetOldStringFromFileBody);
}

static int GetOldStringFromFileBody() {
    char original[kSymbolBufferSize];
    ReadSymbol("ORIGFILE", original, sizeof original);
    if (!FileExists(original)) return 1;
    LinePieceReader reader(original);
    if (!reader.IsOpen()) {
        LogSetupMessage(MSG_ORIGINAL_NOT_OPENED);
        return 0;
    }
    char search1[kSearchStringMost + 1];
    char search2[kSearchStringMost + 1];
    ReadSymbol("SEARCHSTR1", search1, sizeof search1);
    ReadSymbol("SEARCHSTR2", search2, sizeof search2);

    LineLowerer lowerer;
    char piece[kPieceBufferSize];
    char lower[kPieceBufferSize];
    int length = 0;
    for (unsigned number = 1; reader.Next(piece, &length); ++number) {
        CutLineEnd(piece, length);
        lowerer.Lower(piece, length, lower);
        if (IsLabel(lower) || IsRemark(lower)) continue;
        if (MatchesAtWordStart(lower, search1, false) || MatchesAtWordStart(lower, search2, true)) {
            char numberText[16];
            FormatBounded(numberText, sizeof numberText, "%u", number);
            FSetSymbolValue("OLDSTRING", piece);
            FSetSymbolValue("LINENUM", numberText);
        }
    }
    return 1;
}

static INT_PTR FileChangeDlgProcBody(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR CALLBACK FileChangeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("FileChangeDlgProc", FileChangeDlgProcBody, dialog, message, wParam, lParam);
}

static INT_PTR FileChangeDlgProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        FileChangeContext* context = lParam ? reinterpret_cast<FileChangeContext*>(lParam) : OwnContext();
        *context = FileChangeContext{};
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
        CenterDialog(dialog);
        SetItemTextFromSymbol(dialog, "ORIGFILE", IDC_CHANGE_FILE);
        SetItemTextFromSymbol(dialog, "BCKFILE", IDC_CHANGE_BACKUP);
        SetItemTextFromSymbol(dialog, "OLDSTRING", IDC_OLD_CONTENTS);
        SendDlgItemMessageA(dialog, IDC_NEW_CONTENTS, EM_LIMITTEXT, kProposalStoreSize - 1, 0);
        MakeProposal(dialog, context);
        FocusNewContents(dialog);
        return FALSE;  // the focus is set
    }
    FileChangeContext* context = ContextOf(dialog);
    if (message != WM_COMMAND || !context) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_CONTINUE: {
        // The text accepted goes into the proposal's place: "&Original"
        // after a refused text of more than 127 characters shows it.
        context->proposal[0] = '\0';
        GetDlgItemTextA(dialog, IDC_NEW_CONTENTS, context->proposal, sizeof context->proposal);
        int length = static_cast<int>(strlen(context->proposal));
        if (length > kNewContentsMost) {
            char number[16];
            FormatBounded(number, sizeof number, "%d", length);
            ShowSetupError(MSG_NEW_CONTENTS_TOO_LONG, number);
            FocusNewContents(dialog);
            return TRUE;
        }
        FSetSymbolValue("NEWSTRING", context->proposal);
        context->rewriteSucceeded = RewriteChangedFile(context->proposal);
        EndChangeDialog(dialog, DialogEvent::kContinue, IDOK);
        return TRUE;
    }
    case IDC_ORIGINAL:
        SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, context->proposal);
        FocusNewContents(dialog);
        return TRUE;
    default:
        return OnSharedChangeButton(dialog, LOWORD(wParam)) ? TRUE : FALSE;
    }
}

int UpdateFile(LPCSTR fileName, LPCSTR path, LPCSTR backupName, LPCSTR search1, LPCSTR search2,
               LPCSTR newContents, LPCSTR mode) {
    int nameLength = lstrlenA(fileName);
    int pathLength = lstrlenA(path);
    if (pathLength <= nameLength) return kFileUnchanged;

    WriteSetupLogBlank();
    LogSetupMessage(MSG_STARTING_UPDATE_FILE);
    LogSetupMessage(MSG_UPDATE_FILE_NAMES, path, backupName);
    LogSetupMessage(MSG_UPDATE_FILE_CHANGE, mode, newContents);

    char lowerPath[kSymbolBufferSize];
    LowerCopy(path, lowerPath, sizeof lowerPath);
    char directory[kSymbolBufferSize];
    int directoryLength = pathLength - nameLength;
    CopyBounded(directory, directoryLength + 1 < kSymbolBufferSize ? directoryLength + 1 : kSymbolBufferSize, path);
    char backup[kSymbolBufferSize];
    LowerCopy(JoinPath(directory, backupName), backup, sizeof backup);
    char lower1[kSymbolBufferSize];
    char lower2[kSymbolBufferSize];
    LowerCopy(search1, lower1, sizeof lower1);
    LowerCopy(search2, lower2, sizeof lower2);

    CheckedSetSymbolValue("ORIGFILE", lowerPath);
    CheckedSetSymbolValue("BCKFILE", backup);
    CheckedSetSymbolValue("SEARCHSTR1", lower1);
    CheckedSetSymbolValue("SEARCHSTR2", lower2);
    CheckedSetSymbolValue("NEWSTRING", newContents);
    CheckedSetSymbolValue("OLDSTRING", "");
    CheckedSetSymbolValue("LINENUM", "");
    CheckedSetSymbolValue("REPLACEMODE", mode);

    // A path the rewrite cannot take is refused before anything is touched.
    bool needed = pathLength <= kRewritePathMost;
    if (!needed || GetOldStringFromFile() == 0) {
        LogSetupMessage(MSG_FILE_NOT_OPENED, lowerPath);
        needed = false;
    } else {
        char oldLine[kSymbolBufferSize];
        char lineNumber[32];
        ReadSymbol("OLDSTRING", oldLine, sizeof oldLine);
        ReadSymbol("LINENUM", lineNumber, sizeof lineNumber);
        if (oldLine[0]) {
            LogSetupMessage(MSG_FOUND_LINE, lowerPath, lineNumber);
            WriteSetupLog(oldLine);
        } else {
            LogSetupMessage(MSG_NO_MATCHING_LINE, lowerPath);
        }
        if (lstrcmpiA(newContents, oldLine) == 0 || ContainsIgnoringCase(oldLine, newContents)) {
            LogSetupMessage(MSG_NO_CHANGE_REQUIRED);
            needed = false;
        }
    }
    if (!needed) {
        RemoveChangeSymbols();
        return kFileUnchanged;
    }

    // Not reported when it fails: the dialog still names the backup.
    if (FileExists(lowerPath)) FCopyOneFile(lowerPath, backup, kCopyOverwrite, kCopyNoRecord);

    LogSetupMessage(MSG_STARTING_FILE_CHANGE);
    FileChangeContext context = {};
    INT_PTR code = DoModalDialog(nullptr, IDD_FILE_CHANGE, HwndFrame(), FileChangeDlgProc,
                                 reinterpret_cast<LPARAM>(&context));
    g_lastRewriteSucceeded = context.rewriteSucceeded;

    int result = kFileUnchanged;
    bool removeBackup = true;
    if (code == IDOK) {
        char text[kLoggedSymbolBufferSize];
        LogSetupMessage(MSG_CONTINUE_WITH_CHANGE_PRESSED);
        ReadSymbol("OLDSTRING", text, sizeof text);
        LogSetupMessage(MSG_OLD_CONTENTS, text);
        ReadSymbol("NEWSTRING", text, sizeof text);
        LogSetupMessage(MSG_NEW_CONTENTS, text);
        // A rewrite that failed changed nothing: no restart is needed.
        if (context.rewriteSucceeded) {
            result = kFileChanged;
            removeBackup = false;
        }
    } else if (code == IDCANCEL) {
        LogSetupMessage(MSG_EXIT_PRESSED);
        result = kFileChangeExit;
    } else {
        LogSetupMessage(MSG_CONTINUE_NO_CHANGE_PRESSED);
    }
    if (removeBackup && FileExists(backup)) {
        // The copy of a read-only original is read-only too.
        SetFileAttributesA(backup, FILE_ATTRIBUTE_NORMAL);
        CheckedRemoveFile(backup, 256);
    }
    RemoveChangeSymbols();
    return result;
}
