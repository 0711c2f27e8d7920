// The run's journal: what undoes each change an installation makes to the
// workstation outside its new files, written and flushed to disk before the
// change itself. A run that ends in Cancel, Abort, an error or a fault plays
// it backwards; a run that was killed leaves it for the next start, which
// plays it backwards then. A completed run removes it.
//
// The journal is a text file, one undo action a line, each line ended by a
// line feed and its fields escaped; a kill while a line is written leaves at
// most a partial last line, which the reader passes over (its change was not
// yet made). Its first line names the hidden folder beside it that holds the
// files the run kept: the versions it replaced and the contents of files it
// changed in place. Every journalling call does nothing while no journal is
// open (an uninstall, a unit test); a line that cannot be written ends setup
// as a system error before the change is made.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Opens a new journal at path for this run (an earlier one there is removed:
// the caller rolls it back first) and its kept-files folder. The journal's
// directory must exist; madeDirectory names it when the caller made it for
// this run (FCreateDir, recorded for the uninstall like any new directory of
// the run), so that a rollback removes it again. False when the journal
// could not be made; the run then goes on unjournalled.
bool BeginJournal(LPCSTR path, LPCSTR keptFolder, LPCSTR madeDirectory = nullptr);
bool JournalActive();
// A completed run: the journal is closed and removed with the files it kept.
void EndJournal();
// A run that did not complete: the open journal is closed and played
// backwards, then removed. The number of actions undone; 0 when none is open.
int RollBackRunJournal();
// The journal a killed run left at path, played backwards and removed: the
// number of actions undone, -1 when there is none.
int RollBackJournalFile(LPCSTR path);

// A file about to be made where none is: undone by removing it.
void JournalNewFile(LPCSTR path);
// Moves the existing file at path into the kept folder, the move journalled
// first (undone by moving it back over whatever is there). False, the file
// untouched and its Windows error the last error, when it could not be moved.
bool JournalSetFileAside(LPCSTR path);
// A file about to be moved from one name to another (a backup): undone by
// moving it back, or, when both exist (the move was cut short), by removing
// the partial copy.
void JournalMovedFile(LPCSTR from, LPCSTR to);
// A file about to be changed in place (an INI file, AUTOEXEC.BAT): its
// present contents kept, or its absence noted, once per file in a run;
// undone by putting them back. A bare name is a profile file in the Windows
// directory, as the profile calls take it.
void JournalFileContents(LPCSTR path);
// A file that holds the run's result (the administrator's status file),
// which a rollback must leave as the run wrote it: never journalled.
void LeaveOutOfJournal(LPCSTR path);
// A directory about to be made: undone by removing it with everything in it.
// New files and in-place changes below it are then not journalled one by
// one (the directory's removal takes them along); a directory already there
// is not journalled.
void JournalNewDirectory(LPCSTR path);
// A scratch folder about to be made (the copy's temporary folder): undone by
// removing it with the files in it.
void JournalScratchFolder(LPCSTR path);
// A registry value about to be written or deleted: undone by writing back
// its present data and type, or deleting it when it has none.
void JournalRegistryValue(HKEY root, LPCSTR path, LPCSTR name);
// A key about to be created with any missing keys above it: each missing one
// undone by deleting it with everything below it.
void JournalRegistryKey(HKEY root, LPCSTR path);
// A key whose subtree is about to change in ways not told one by one (a
// deletion, a library's own registration): its every key and value as they
// are now (or its absence); undone by deleting the subtree and writing it
// back as it was.
void JournalRegistryTree(HKEY root, LPCSTR path);
// A library about to register itself: undone by its DllUnregisterServer.
void JournalRegisteredLibrary(LPCSTR path);

// Tests only: the open journal is let go of as a killed process lets go of
// it, neither removed nor played.
void AbandonJournalForTests();

// The ground of the journal, for its tests: one action as its line (without
// the line feed) and back; the fields of a line.
std::string EscapeJournalField(const std::string& field);
std::string UnescapeJournalField(const std::string& field);
// The line format, for other journals of the program (the uninstall's
// progress): one line of fields (the first, the line's kind, as it is; the
// others escaped) with its line feed; and the complete lines of a file in
// this format, each split into its unescaped fields. A last line without its
// line feed was cut short by a kill and is left out, as are empty lines; a
// missing file has none.
std::string JournalLine(const std::vector<std::string>& fields);
std::vector<std::vector<std::string>> ReadJournalLines(LPCSTR path);
// One line of fields written whole to the open file and flushed to the
// disk; false, with the Windows error as the last error, when it could not be.
bool WriteJournalLine(HANDLE file, const std::vector<std::string>& fields);
