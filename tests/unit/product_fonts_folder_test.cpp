// The fonts folder: the user's "Fonts" shell folder with its backslash,
// else a folder below the Windows directory; cut to the buffer it is given.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "product/fonts_folder.h"
#include "product/state.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "tests/unit/product_fonts_folder_support.h"

using namespace fonts_test;

namespace {

class FontsFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetSystemDirectories();
        ASSERT_TRUE(LoadRegistryLibrary());
    }
};

TEST_F(FontsFolderTest, ComesFromTheShellFolders) {
    char folder[261];
    SetFontsValue("D:\\My Fonts");
    EXPECT_STREQ(GetFontsFolder(folder, sizeof folder), "D:\\My Fonts\\");
    SetFontsValue("D:\\My Fonts\\");
    EXPECT_STREQ(GetFontsFolder(folder, sizeof folder), "D:\\My Fonts\\");

    SetFontsValue("");
    std::string fallback = std::string(WindowsDirectory()) + (IsWindows95() ? "Fonts\\" : "System\\");
    EXPECT_EQ(std::string(GetFontsFolder(folder, sizeof folder)), fallback);
    SetFontsValue(nullptr);
    EXPECT_EQ(std::string(GetFontsFolder(folder, sizeof folder)), fallback);

    // A small buffer holds a cut, terminated text and nothing beyond it.
    char small[12];
    memset(small, 0x7F, sizeof small);
    GetFontsFolder(small, 8);
    EXPECT_EQ(strlen(small), 7u);
    EXPECT_EQ(small[8], 0x7F);
}

}  // namespace
