// End-to-end: a server installation on another drive (N:, see
// tests/e2e/CMakeLists.txt), in a directory or at the drive's root.
#include <gtest/gtest.h>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

struct ServerPlace {
    const char* name;
    const char* networkDirectory;  // where the server is laid out
    const char* loggedNetwork;     // the network directory the log names
};

void PrintTo(const ServerPlace& place, std::ostream* out) { *out << place.name; }

class ServerOnAnotherDrive : public ::testing::TestWithParam<ServerPlace> {};

}  // namespace

TEST_P(ServerOnAnotherDrive, SetupStartsFromItsSetupDirectory) {
    ASSERT_NE(GetDriveTypeA("N:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR)) << "drive N: is missing";
    SampleServer server = SampleServer::LayOut(GetParam().networkDirectory);
    RunResult result = server.Setup().Answers(AnswerFile().ExitFromOptionsDialog()).Run();
    ASSERT_ENDED_NORMALLY(result);

    EXPECT_TRUE(result.LogContains(std::string("Source directory is:     ") + server.SetupDirectory() + "\\"))
        << result.Describe();
    EXPECT_TRUE(result.LogContains(std::string("Network directory is:    ") + GetParam().loggedNetwork + "\r\n"))
        << result.Describe();
    EXPECT_TRUE(result.DialogShown(750)) << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(Places, ServerOnAnotherDrive,
                         ::testing::Values(ServerPlace{"Directory", "N:\\RAVELIN", "N:\\RAVELIN"},
                                           ServerPlace{"DriveRoot", "N:\\", "N:"}),
                         [](const ::testing::TestParamInfo<ServerPlace>& info) { return std::string(info.param.name); });
