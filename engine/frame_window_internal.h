// Frame window (frame_window.cpp)
//
// The frame window as the engine's frame calls (frame.cpp) use it.
#pragma once

#include <windows.h>

namespace frame {

// Registers the window class and creates the frame, hidden; the window
// stays when it exists already. False when it cannot be created.
bool CreateFrameWindow();
void DestroyFrameWindow();
HWND Window();

// The about box: its texts, and the "&About..." item of the system menu.
void SetAbout(LPCSTR title, LPCSTR text);
bool AddAboutMenuItem();
const UINT kAboutCommand = 0x0110;  // a system-menu command id (low 4 bits clear)
void ShowAbout();

// The wait cursor stays on over the frame while this is above 0.
void SetWaitDepth(int depth);
int WaitDepth();

// Paints the frame's surface: a blue-to-black gradient in bands and the
// title at the top left. client is the frame's client rectangle.
void PaintFrameSurface(HDC dc, const RECT& client, LPCSTR title);
// The band at the top of the client rectangle that the title (with its
// shadow) takes, and a margin of half the title's height below it.
int HeadingHeight(const RECT& client);

}  // namespace frame
