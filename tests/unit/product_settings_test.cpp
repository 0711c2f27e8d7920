// The settings file: defaults, cut values, special keys as symbols, the
// settings and INF paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "product/settings.h"
#include "engine/engine.h"

namespace {

// Writes a small rvwsetup.ini into a temporary directory, has ReadSettings load it, and compares
// the getters or the engine's symbols with it. SetUp removes the file, so a fixture test starts
// without one and gets a file only by calling Write before ReadSettings. The directory is kept
// with its closing backslash, because the file name is appended directly. The path test needs no
// file: it sets the symbols that InfFilePath consults.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        directory_ = std::string(temp) + "settings_test\\";
        CreateDirectoryA(directory_.c_str(), nullptr);
        DeleteFileA((directory_ + "rvwsetup.ini").c_str());
    }
    void Write(const std::string& text) {
        std::ofstream out(directory_ + "rvwsetup.ini", std::ios::binary);
        out << text;
    }
    // The buffer is larger than the longest value expected below, so a cut to 255 characters comes
    // from the settings code and not from this helper.
    std::string Symbol(const char* name) {
        char value[512];
        CbGetSymbolValue(name, value, sizeof value);
        return value;
    }
    std::string directory_;
};

TEST_F(SettingsFile, MissingFileOrSectionGivesTheDefaults) {
    // The empty text is not written, so the first pass runs without a file. The second has a file
    // whose Title stands in another section and must not be picked up.
    for (const char* text : {"", "[Other]\nTitle=Not this one\n"}) {
        if (*text) Write(text);
        ReadSettings(directory_.c_str());
        EXPECT_STREQ("Ravelin Zozuver Setup", SettingTitle());
        EXPECT_STREQ("Ravelin Zozuver", SettingApplicationName());
        EXPECT_STREQ("Ravelin Zozuver", SettingGroupName());
        EXPECT_STREQ("1", SettingBillBoard());
        EXPECT_EQ(0, SettingNetworkInstall());
        EXPECT_STRNE("", SettingAboutText());
    }
}

TEST_F(SettingsFile, ValuesAreReadAndCutTo254Characters) {
    std::string longTitle(300, 'T');
    Write("[Setup]\nTitle=" + longTitle + "\nApplicationName=Designer\nGroupName=Reports\n"
          "BillBoard=2 5 \nNetworkInstall=1\n");
    // The title of 300 characters comes back with 254, while the short values are unchanged.
    ReadSettings(directory_.c_str());
    EXPECT_EQ(std::string(254, 'T'), SettingTitle());
    EXPECT_STREQ("Designer", SettingApplicationName());
    EXPECT_STREQ("Reports", SettingGroupName());
    EXPECT_EQ(1, SettingNetworkInstall());
    // The setter changes the value in memory; no new ReadSettings is needed to see it.
    SetSettingNetworkInstall(0);
    EXPECT_EQ(0, SettingNetworkInstall());
}

TEST_F(SettingsFile, SpecialSectionKeysBecomeSymbolsInFileOrder) {
    std::string longValue(300, 'v');
    Write("[Special Section]\nBDE=Database Engine\nODBC=Data Access\\ODBC\nEmpty=\nLong=" + longValue + "\n");
    ReadSettings(directory_.c_str());
    EXPECT_EQ("Database Engine", Symbol("BDE"));
    EXPECT_EQ("Data Access\\ODBC", Symbol("ODBC"));
    EXPECT_EQ("", Symbol("Empty"));
    // Symbols keep one character more than a title does: 255 of the 300.
    EXPECT_EQ(std::string(255, 'v'), Symbol("Long"));
}

TEST(SettingsPaths, SettingsFileAndInf) {
    char path[300];
    // An empty directory becomes ".\" instead of leaving a bare name, which the Windows profile
    // functions would look for in the Windows directory.
    SettingsFilePath("", path, sizeof path);
    EXPECT_STREQ(".\\rvwsetup.ini", path);
    SettingsFilePath("C:\\SRV\\STNSETUP\\", path, sizeof path);
    EXPECT_STREQ("C:\\SRV\\STNSETUP\\rvwsetup.ini", path);

    // An empty STF_SRCINFPATH makes the path fall back to STF_CWDDIR plus STNFILES.INF; a filled
    // one is taken whole.
    FSetSymbolValue("STF_SRCINFPATH", "");
    FSetSymbolValue("STF_CWDDIR", "C:\\SRV\\STNSETUP\\");
    InfFilePath(path, sizeof path);
    EXPECT_STREQ("C:\\SRV\\STNSETUP\\STNFILES.INF", path);
    FSetSymbolValue("STF_SRCINFPATH", "D:\\other.inf");
    InfFilePath(path, sizeof path);
    EXPECT_STREQ("D:\\other.inf", path);
    // Symbols outlast the test, so the override is cleared for whatever runs next in this process.
    FSetSymbolValue("STF_SRCINFPATH", "");
}

}  // namespace
