// The 3-D control library: registered at start-up, released at the end.
#pragma once

#include <windows.h>

int Ctl3dStart(HINSTANCE instance);
int Ctl3dSubclassApp(HINSTANCE instance);
int Ctl3dStop(HINSTANCE instance);
