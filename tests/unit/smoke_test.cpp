/*
 * Checks that the test program starts and can call the Windows API.
 */
#include <gtest/gtest.h>
#include <windows.h>
TEST(Smoke, RunsUnderWine) { EXPECT_NE(GetVersion(), 0u); }
