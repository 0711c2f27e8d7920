// Self-registration on the sample server's stand-ins (their
// DllRegisterServer writes HKCU\Software\Ravelin\Standins\<file>, a
// "<name>.fail" file beside the library makes both entry points fail): the
// results, the log lines, the old control keys, HELPDIR, the library
// directory, and the current directory and drive around every call.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "registration/ole_registration.h"
#include "tests/unit/registration_test_support.h"

using namespace harness;

namespace {

const char kStandins[] = "Software\\Ravelin\\Standins";
const char kHelpDir13[] = "Typelib\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}\\1.3\\HELPDIR";
const char kHelpDir46[] = "Typelib\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}\\4.6\\HELPDIR";
// The cast is needed because the literal does not fit a signed 32-bit value. The tests expect this
// code back unchanged when an entry point runs and fails, while 1 stands for a call that could not
// be made at all.
const HRESULT kSelfRegClassError = static_cast<HRESULT>(0x80040201L);

// The root matters as much as the identifier: the one ending in 4412 in its first group is an old
// key under Interface, but a foreign key under CLSID. A clean-up that went by identifier alone
// would delete the neighbour and fail the control test.
const std::vector<std::string> kOldKeys = {
    "CLSID\\{7E5B4411-31C6-11D0-B1F2-0060973A4C15}", "CLSID\\{7E5B4414-31C6-11D0-B1F2-0060973A4C15}",
    "CLSID\\{7E5B4415-31C6-11D0-B1F2-0060973A4C15}", "CLSID\\{7E5B4416-31C6-11D0-B1F2-0060973A4C15}",
    "CLSID\\{7E5B4417-31C6-11D0-B1F2-0060973A4C15}", "CLSID\\{7E5B4418-31C6-11D0-B1F2-0060973A4C15}",
    "CLSID\\{7E5B4419-31C6-11D0-B1F2-0060973A4C15}", "CLSID\\{7E5B441A-31C6-11D0-B1F2-0060973A4C15}",
    "Ravelin.RavelinReport.5",                       "Interface\\{7E5B4412-31C6-11D0-B1F2-0060973A4C15}",
    "Interface\\{7E5B4413-31C6-11D0-B1F2-0060973A4C15}", "TypeLib\\{7E5B4410-31C6-11D0-B1F2-0060973A4C15}"};
// Neighbours that must survive the clean-up.
const std::vector<std::string> kForeignKeys = {"CLSID\\{7E5B4412-31C6-11D0-B1F2-0060973A4C15}",
                                               "Ravelin.RavelinReport.6",
                                               "TypeLib\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}\\9.9"};

std::string StandinKey(const std::string& file) { return std::string(kStandins) + "\\" + file; }

class OleTest : public RegistrationTest {
protected:
    // The base SetUp has to run first, since it sets network_ and the system directories that the
    // copies below rely on.
    void SetUp() override {
        RegistrationTest::SetUp();
        DeleteRegistryTree(HKEY_CURRENT_USER, kStandins);
        // Removes every version below the library's identifier, so the HELPDIR checks cannot be
        // met by values from an earlier test.
        DeleteRegistryTree(HKEY_CLASSES_ROOT, "Typelib\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}");
        for (const std::string& key : kOldKeys) DeleteRegistryTree(HKEY_CLASSES_ROOT, key);
        for (const char* file : kDataAccessLibraries) {
            CopyStandin(file, SysDir());
            CopyStandin(file, network_);
            // The marker is the file name up to its first dot plus .fail, so dao3032.dll gives
            // dao3032.fail. One left behind by an interrupted test would make the library fail
            // here too.
            RemoveFile(JoinPath(SysDir(), std::string(file).substr(0, std::string(file).find('.')) + ".fail"));
        }
        CopyStandin("ravlin32.ocx", SysDir());
        RemoveFile(JoinPath(SysDir(), "ravlin32.fail"));
    }

    // The old keys get two levels of subkeys, so the clean-up has to delete whole trees;
    // RegDeleteKey alone refuses a key that still has subkeys on NT-based Windows.
    static void MakeOldKeys() {
        for (const std::string& key : kOldKeys) WriteRegistryString(HKEY_CLASSES_ROOT, key + "\\Sub\\Deeper", "", "x");
        for (const std::string& key : kForeignKeys) WriteRegistryString(HKEY_CLASSES_ROOT, key, "", "keep");
    }
};

// ---- the entry point call --------------------------------------------------

struct CallCase {
    const char* name;
    const char* file;         // in the system directory
    const char* fixture;      // "" | "fail" (the .fail marker) | "text" (not a library) | "missing"
    bool reg;
    int expected;
    std::vector<std::string> log;  // with %s for the library's path
};

class ServerCall : public OleTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(ServerCall, ResultLogAndEffect) {
    const CallCase& row = GetParam();
    std::string path = JoinPath(SysDir(), row.file);
    std::string fixture = row.fixture;
    if (fixture == "fail") WriteTextFile(JoinPath(SysDir(), "dao3032.fail"), "");
    // Overwrites the good copy from SetUp, which the next test's SetUp puts back.
    if (fixture == "text") WriteTextFile(path, "not a library\r\n");
    if (fixture == "missing") RemoveFile(path);
    // Puts a real library in place, so that the NoEntryPoint row gets past loading and fails for
    // want of the entry point.
    if (fixture == "plain") CopyStandin(row.file, SysDir());
    // An unregister row needs a key to start with: its absence afterwards shows that the entry
    // point ran, and its presence after a failure shows that nothing was removed.
    if (!row.reg) WriteRegistryString(HKEY_CURRENT_USER, StandinKey(row.file), "Path", path);

    EXPECT_EQ(CallServerRegistration(SysDir().c_str(), row.file, row.reg, true), row.expected);

    std::vector<std::string> expected;
    for (std::string line : row.log) {
        // Only the first %s of a line is replaced, so a log template can name the path once.
        size_t at = line.find("%s");
        if (at != std::string::npos) line.replace(at, 2, path);
        expected.push_back(line);
    }
    EXPECT_EQ(LogLines(), expected);
    bool registered = RegistryKeyExists(HKEY_CURRENT_USER, StandinKey(row.file));
    bool succeeded = row.expected == 0;
    // A successful registration leaves the key and a successful removal takes it away. For the
    // UnregisterFailure row, reg and succeeded are both false, so the seeded key must still be
    // there.
    EXPECT_EQ(registered, row.reg ? succeeded : !succeeded);
    RemoveFile(JoinPath(SysDir(), "dao3032.fail"));
}

// The unregister rows expect the same wording as the register rows. A missing file and a file that
// is no library both return 1, and only the log tells them apart: no lines against two.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerCall,
    ::testing::Values(
        CallCase{"RegisterSucceeds", "dao3032.dll", "", true, 0, {"Registering %s.", "%s registered successfully."}},
        CallCase{"RegisterFailureCodeIsReturnedAndLogged", "dao3032.dll", "fail", true,
                 static_cast<int>(kSelfRegClassError), {"Registering %s.", "  Cannot register %s."}},
        CallCase{"NotALibrary", "dao3032.dll", "text", true, 1, {"Registering %s.", "  Cannot register %s."}},
        CallCase{"NoEntryPoint", "rvxlat32.dll", "plain", true, 1, {"Registering %s.", "  Cannot register %s."}},
        CallCase{"MissingFileLogsNothing", "dao3032.dll", "missing", true, 1, {}},
        CallCase{"UnregisterSucceeds", "dao3032.dll", "", false, 0, {"Registering %s.", "%s registered successfully."}},
        CallCase{"UnregisterFailure", "dao3032.dll", "fail", false, static_cast<int>(kSelfRegClassError),
                 {"Registering %s.", "  Cannot register %s."}}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

TEST_F(OleTest, NoFileNameOrAPathThatDoesNotFitDoesNothing) {
    EXPECT_EQ(CallServerRegistration(SysDir().c_str(), "", true, true), 1);
    // 255 characters, a separator and the 11 of dao3032.dll make 267, more than the 260 of
    // MAX_PATH.
    EXPECT_EQ(CallServerRegistration(std::string(255, 'a').c_str(), "dao3032.dll", true, true), 1);
    EXPECT_TRUE(LogLines().empty());
}

// ---- the control -----------------------------------------------------------

TEST_F(OleTest, ControlCleansTheOldKeysRegistersAndSetsHelpDir) {
    MakeOldKeys();
    EXPECT_EQ(RegisterReportControl(), 0);
    for (const std::string& key : kOldKeys) EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, key)) << key;
    for (const std::string& key : kForeignKeys) EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, key)) << key;
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, StandinKey("ravlin32.ocx")));
    // HELPDIR is expected to name the network directory even though the fixture has set
    // NetworkInstall to 0.
    EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, kHelpDir13, ""), std::optional<std::string>(network_));
    EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, kHelpDir46, ""), std::optional<std::string>(network_));
}

TEST_F(OleTest, FailingControlLogsCannotRegisterAndLeavesHelpDirUnset) {
    WriteTextFile(JoinPath(SysDir(), "ravlin32.fail"), "");
    std::string path = JoinPath(SysDir(), "ravlin32.ocx");
    EXPECT_EQ(RegisterReportControl(), static_cast<int>(kSelfRegClassError));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Registering " + path + ".", "  Cannot register " + path + "."}));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kHelpDir13));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kHelpDir46));
    RemoveFile(JoinPath(SysDir(), "ravlin32.fail"));
}

// The file must be looked for before the clean-up starts. In the reverse order a missing control
// would cost the user the old registration with nothing to replace it.
TEST_F(OleTest, WithoutTheControlTheOldKeysStay) {
    MakeOldKeys();
    RemoveFile(JoinPath(SysDir(), "ravlin32.ocx"));
    EXPECT_EQ(RegisterReportControl(), 1);
    for (const std::string& key : kOldKeys) EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, key)) << key;
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kHelpDir13));
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(OleTest, ControlComesFromTheSystemDirectoryEvenForNetworkInstalls) {
    SetSettingNetworkInstall(1);
    // With a copy in both directories either one could be registered, so the recorded Path shows
    // which was chosen.
    CopyStandin("ravlin32.ocx", network_);
    EXPECT_EQ(RegisterReportControl(), 0);
    EXPECT_EQ(Lower(ReadRegistryString(HKEY_CURRENT_USER, StandinKey("ravlin32.ocx"), "Path").value_or("")),
              Lower(JoinPath(SysDir(), "ravlin32.ocx")));
}

// ---- the data-access libraries ---------------------------------------------

class LibraryDirectory : public OleTest, public ::testing::WithParamInterface<int> {};

TEST_P(LibraryDirectory, FollowsNetworkInstall) {
    SetSettingNetworkInstall(GetParam());
    std::string directory = GetParam() ? network_ : SysDir();
    for (const char* file : kDataAccessLibraries) {
        EXPECT_EQ(RegisterSharedLibrary(file), 0) << file;
        EXPECT_EQ(Lower(ReadRegistryString(HKEY_CURRENT_USER, StandinKey(file), "Path").value_or("")),
                  Lower(JoinPath(directory, file)));
    }
    std::vector<std::string> log = LogLines();
    // Six libraries with two lines each. It is an ASSERT because log[11] is read below, and the
    // two lines checked there also pin dao3032.dll as the first library and msxb3032.dll as the
    // last.
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log[0], "Registering " + JoinPath(directory, "dao3032.dll") + ".");
    EXPECT_EQ(log[11], JoinPath(directory, "msxb3032.dll") + " registered successfully.");

    for (const char* file : kDataAccessLibraries) {
        EXPECT_EQ(UnregisterSharedLibrary(file), 0) << file;
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, StandinKey(file))) << file;
    }
    EXPECT_EQ(UnregisterReportControl(), 0);
    // LogLines reopens the log for appending, so the count covers the whole test and stays at 12
    // only if the removals added nothing.
    EXPECT_EQ(LogLines().size(), 12u) << "the removals wrote to the log";
}

INSTANTIATE_TEST_SUITE_P(Settings, LibraryDirectory, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param ? "NetworkDirectory" : "SystemDirectory");
                         });

TEST_F(OleTest, MissingLibrariesAreSkippedSilently) {
    // The copies in the network directory stay, so a result of 1 also shows that the call does not
    // fall back to them.
    for (const char* file : kDataAccessLibraries) RemoveFile(JoinPath(SysDir(), file));
    for (const char* file : kDataAccessLibraries) EXPECT_EQ(RegisterSharedLibrary(file), 1);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kStandins));
}

// ---- the current directory and drive ---------------------------------------

struct DirectoryCase {
    const char* name;
    // Wraps each call as a function without arguments. The test ignores the result, because the
    // row for none.dll is there to take the failing path.
    std::function<int()> call;
};

class DirectoryKept : public OleTest, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(DirectoryKept, SameDirectoryAndDriveAfterTheCall) {
    for (int networkInstall : {0, 1}) {
        SetSettingNetworkInstall(networkInstall);
        // The starts lie on two drives while the libraries are on C:, so a call that switches the
        // drive without switching back is caught from Z:.
        for (const char* start : {"Z:\\", "C:\\windows"}) {
            ASSERT_TRUE(SetCurrentDirectoryA(start));
            // Read back instead of compared with start, since the system may spell the directory
            // differently.
            std::string before = CurrentDirectory();
            GetParam().call();
            EXPECT_EQ(CurrentDirectory(), before) << "NetworkInstall=" << networkInstall;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DirectoryKept,
    ::testing::Values(DirectoryCase{"RegisterSharedLibrary", [] { return RegisterSharedLibrary("dao3032.dll"); }},
                      DirectoryCase{"RegisterMissingLibrary", [] { return RegisterSharedLibrary("none.dll"); }},
                      DirectoryCase{"UnregisterSharedLibrary", [] { return UnregisterSharedLibrary("dao3032.dll"); }},
                      DirectoryCase{"RegisterReportControl", [] { return RegisterReportControl(); }},
                      DirectoryCase{"UnregisterReportControl", [] { return UnregisterReportControl(); }}),
    [](const ::testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

}  // namespace
