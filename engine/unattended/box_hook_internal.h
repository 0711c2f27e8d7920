// Box hook (box_hook.cpp)
//
// Message boxes that the program shows with MessageBoxA directly are
// answered and traced through a hook on the setup thread; installed by
// answers::Open and answers::OpenUnattended, removed by answers::Close.
#pragma once

#include <windows.h>

namespace answers {

void InstallBoxHook();
void RemoveBoxHook();
// DoMsgBox tells the hook the flags of the box it is about to show, and
// forgets them when the box is over.
void ExpectBoxFlags(UINT flags);
void ForgetBoxFlags();
// In a silent run, a box of DoMsgBox is answered without being shown: true
// with the button in *result; false when it must be shown.
bool AnswerUnshownBox(LPCSTR text, LPCSTR caption, UINT flags, int* result);

}  // namespace answers
