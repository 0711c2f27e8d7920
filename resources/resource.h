// Every resource id of the program: messages, dialogs, controls, bitmaps, icons.
#pragma once
