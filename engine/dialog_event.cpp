// The words of the dialog event symbol, and its one writer.
#include "engine/engine.h"

LPCSTR DialogEventWord(DialogEvent event) {
    switch (event) {
    case DialogEvent::kContinue:
        return "CONTINUE";
    case DialogEvent::kExit:
        return "EXIT";
    case DialogEvent::kOk:
        return "OK";
    case DialogEvent::kBack:
        return "BACK";
    case DialogEvent::kCancel:
        return "CANCEL";
    case DialogEvent::kReactivate:
        return "REACTIVATE";
    case DialogEvent::kCalcDiskSpace:
        return "CALCDISKSPACE";
    case DialogEvent::kLastCalc:
        return "LASTCALC";
    }
    return "";
}

BOOL SetDialogEvent(DialogEvent event) { return FSetSymbolValue(kDialogEventSymbol, DialogEventWord(event)); }

// Compared as the script compares its words: exactly, case included.
bool IsDialogEvent(LPCSTR word, DialogEvent event) { return word && lstrcmpA(word, DialogEventWord(event)) == 0; }
