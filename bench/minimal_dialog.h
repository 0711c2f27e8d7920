// The minimal dialog program's one template.
#pragma once

#define IDD_MINIMAL 750
