// The program as one piece: its entry point runs through start-up to an end
// (every layer linked together, the engine's switches read, a box answered)
// without a frame or a log being left behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "driver/sequence.h"
#include "engine/engine.h"
#include "engine/unattended/answers.h"

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

TEST(Smoke, UsageSwitchShowsTheUsageBoxAndEndsTheRun) {
    char commandLine[] = "/ANSWERS= /?";
    EXPECT_EQ(SetupMain(GetModuleHandleA(nullptr), commandLine), 0);

    std::vector<std::string> trace = answers::TraceLines();
    answers::Close();
    ASSERT_EQ(trace.size(), 1u) << "the usage box and nothing else";
    EXPECT_TRUE(StartsWith(trace[0], "box|Ravelin Zozuver Setup|64|")) << "captioned with the title: " << trace[0];
    EXPECT_NE(trace[0].find("/ADMIN"), std::string::npos) << "the box lists the switches: " << trace[0];
    EXPECT_NE(trace[0].find("/U <install record>"), std::string::npos) << "and the program's own: " << trace[0];
    EXPECT_EQ(HwndFrame(), nullptr) << "no frame came up";

    char temp[MAX_PATH] = "";
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    std::string log = std::string(temp) + "stnsetup.log";
    EXPECT_EQ(GetFileAttributesA(log.c_str()), INVALID_FILE_ATTRIBUTES) << "no setup log was started";
}

}  // namespace
