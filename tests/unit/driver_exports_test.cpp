// The program's exports (resources/setup.def): the exported entry points
// carry their plain, undecorated names.
#include <gtest/gtest.h>
#include <windows.h>

#include "selection/section_list.h"

namespace {

TEST(Exports, EntryPointsAreExportedUndecorated) {
    // A null name gives the running executable, so the exports must be linked into the test
    // program itself.
    HMODULE self = GetModuleHandleA(nullptr);
    EXPECT_NE(GetProcAddress(self, "CallWinExec"), nullptr);
    EXPECT_NE(GetProcAddress(self, "CallHelp"), nullptr);
    EXPECT_NE(GetProcAddress(self, "LogShowError"), nullptr);
}

TEST(SectionTreeExports, OperationsAreExportedUndecorated) {
    HMODULE self = GetModuleHandleA(nullptr);
    // Comparing addresses proves that the name leads to this very function; the casts bring both
    // pointers to one type.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(self, "MakeSectionList")),
              reinterpret_cast<void*>(&MakeSectionList));
    EXPECT_NE(GetProcAddress(self, "CalculateDiskSpace"), nullptr);
}

}  // namespace
