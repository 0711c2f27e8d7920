// Recorder (recorder.cpp)
//
// With /RECORD=<file> an interactive run writes an answer file that replays
// it (see answers.h for the syntax). Every box becomes a "box" entry with
// the button that ended it; every showing of a dialog in which a button was
// pressed becomes a "dialog" entry: what the user left changed in it
// (edits, check boxes, list selections, and the section tree's ticks
// through the template's tree hooks), read from the dialog's state when the
// button was pressed, then the click on that button. Each entry has a
// comment line above it naming the box or dialog in words. The file is
// written anew after each entry, so a run that ends anywhere leaves it whole.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace recorder {

bool Open(const std::string& file);  // with the box hook (box_hook.cpp)
// The file opened and written empty, without the hook (recorder.cpp).
bool OpenFile(const std::string& file);
bool Active();
void Close();

// A box ended with the button endedBy (0: none).
void BoxEnded(const std::string& caption, const std::string& text, int endedBy);
// A dialog was shown (created, or shown again): its state is taken now, and
// its buttons are watched.
void DialogShown(HWND dialog, int templateId);

// What differs between two states of a dialog's controls, as actions
// (exposed for tests).
struct ControlState {
    int id = 0;
    enum Kind { kEdit, kCheck, kRadio, kList, kCombo } kind = kEdit;
    std::string text;
    int value = 0;
};
std::vector<ControlState> ReadControls(HWND dialog);
std::vector<std::string> ChangedControls(const std::vector<ControlState>& before,
                                         const std::vector<ControlState>& after);
// A value for a "text" action: quoted, so blanks and ';' stay part of it.
std::string QuoteValue(const std::string& value);

// The recorded entries so far, as the file holds them (tests).
std::vector<std::string> Lines();

}  // namespace recorder
