// The product's document types and their removal on the real registry and
// WIN.INI of the test's Wine prefix: which types the present programs get,
// their keys, and what another program took over stays.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "registration/access_extensions.h"
#include "registration/product_document_types.h"
#include "tests/unit/registration_document_types_support.h"

using namespace harness;
using namespace document_types_test;

namespace {

// Registers and removes the product's document types and compares HKEY_CLASSES_ROOT and the
// WIN.INI Extensions section with what each situation should leave. The tests first cover which
// types appear for the programs present and what their keys hold. They then cover removal, both of
// the product's own entries and after another program has claimed part of a type. The loops over
// kProductTypes leave out the chart type 3df, which these tests handle by name.
const char kAccessKey[] = "Software\\Ravelin Software\\Access Extensions";

// Which programs are present decides which types are registered.
struct PresenceCase {
    const char* name;
    // Program files deleted from the network directory before the registration runs.
    std::vector<std::string> missing;
    // Has to follow the order of the extension list in the test, because the two vectors are
    // compared element by element.
    std::vector<std::string> expectedExtensions;
};

class Presence : public DocumentTypesTest, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(Presence, OnlyTypesOfPresentProgramsAreRegistered) {
    for (const std::string& program : GetParam().missing) RemoveFile(JoinPath(network_, program));
    RegisterProductDocumentTypes(network_.c_str());
    std::vector<std::string> registered;
    for (const char* extension : {"rpt", "rpc", "rpl", "qry", "dc5", "3df"}) {
        if (RegistryKeyExists(HKEY_CLASSES_ROOT, std::string(".") + extension)) registered.push_back(extension);
    }
    EXPECT_EQ(registered, GetParam().expectedExtensions);
    // Compares two presence checks, so one line serves every row: the ini file must exist exactly
    // when the chart program does.
    EXPECT_EQ(FileExists(WinDir() + "RVChart.INI"), FileExists(JoinPath(network_, "rvchart.exe")));
}

// Removing rvq32.exe costs only qry, and removing rvchart.exe costs only 3df. The other four types
// disappear in the last row, where all the programs are gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, Presence,
    ::testing::Values(PresenceCase{"All", {}, {"rpt", "rpc", "rpl", "qry", "dc5", "3df"}},
                      PresenceCase{"NoQueryDesigner", {"rvq32.exe"}, {"rpt", "rpc", "rpl", "dc5", "3df"}},
                      PresenceCase{"NoChartServer", {"rvchart.exe"}, {"rpt", "rpc", "rpl", "qry", "dc5"}},
                      PresenceCase{"NoProgramAtAll",
                                   {"rvw32.exe", "rvq32.exe", "rvd32.exe", "rvchart.exe"},
                                   {}}),
    [](const ::testing::TestParamInfo<PresenceCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentTypesTest, KeysOfATypeWithQuotedCommandLines) {
    UseApplicationName("Fennick Reports");
    RegisterProductDocumentTypes(network_.c_str());
    for (const TypeRow& row : kProductTypes) {
        SCOPED_TRACE(row.extension);
        std::string program = JoinPath(network_, row.program);
        std::string type = row.typeName;
        EXPECT_EQ(Default(std::string(".") + row.extension), std::optional<std::string>(type));
        EXPECT_EQ(Default(type + "\\DefaultIcon"), std::optional<std::string>(program + ",0"));
        EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, type + "\\shell\\open"));
        // Both parts are quoted so that a path with spaces stays one argument. A program at
        // C:\RegNet\rvq32.exe gives "C:\RegNet\rvq32.exe" "%1".
        EXPECT_EQ(Default(type + "\\shell\\open\\command"),
                  std::optional<std::string>("\"" + program + "\" \"%1\""));
    }
    // This type's description is the application name set at the start of the test, while the two
    // below are fixed texts that do not follow it.
    EXPECT_EQ(Default("RavelinZozuver"), std::optional<std::string>("Fennick Reports"));
    EXPECT_EQ(Default("RavelinQuery"), std::optional<std::string>("Ravelin Query"));
    EXPECT_EQ(Default("RavelinDictionaries"), std::optional<std::string>("Ravelin Dictionaries"));
}

class Removal : public DocumentTypesTest, public ::testing::WithParamInterface<bool> {};

// Runs once with the types registered and once without. The WIN.INI entries are written in both
// runs, so their removal must not depend on finding registry keys.
TEST_P(Removal, AllFiveTypesAndTheirWinIniEntriesGoRegisteredOrNot) {
    bool registered = GetParam();
    if (registered) RegisterProductDocumentTypes(network_.c_str());
    for (const TypeRow& row : kProductTypes) {
        // An older installation's entry names the type's program elsewhere.
        WriteProfileStringA("Extensions", row.extension,
                            (std::string("C:\\old\\") + row.program + " ^." + row.extension).c_str());
    }
    WriteProfileStringA("Extensions", "txt", "notepad.exe ^.txt");
    SetAccessExtensions();
    // An extension of another product, which shows that the removal keeps to its own types.
    WriteRegistryString(HKEY_CLASSES_ROOT, ".rvkeep", "", "Other.Type");

    RemoveProductDocumentTypes();

    for (const TypeRow& row : kProductTypes) {
        SCOPED_TRACE(row.extension);
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, std::string(".") + row.extension));
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, row.typeName));
        EXPECT_EQ(WinIni(row.extension), "<none>");
    }
    EXPECT_EQ(WinIni("txt"), "notepad.exe ^.txt");
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".rvkeep"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kAccessKey));
    // The chart server is removed only on its own call.
    EXPECT_EQ(RegistryKeyExists(HKEY_CLASSES_ROOT, ".3df"), registered);
    EXPECT_TRUE(LogLines().empty());
    DeleteRegistryTree(HKEY_CLASSES_ROOT, ".rvkeep");
}

INSTANTIATE_TEST_SUITE_P(Cases, Removal, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "AfterRegistration" : "NeverRegistered");
});

// What another program took over after the installation stays; the rest of
// the type goes.
struct TakeOverCase {
    const char* name;
    const char* key;    // HKCR key whose default value the other program set ("" for none)
    const char* value;
    // Entries that hold rvq32.exe in any case count as the product's own and are expected to go.
    const char* winIni;  // the WIN.INI [Extensions] qry entry
    // The two flags are separate because an extension can point to another type while the
    // product's own type is still removed. When the type itself opens another program both stay,
    // since the extension still leads to it.
    bool extensionStays;
    bool typeStays;
};

class TakenOver : public DocumentTypesTest, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(TakenOver, StaysWithTheOtherProgram) {
    const TakeOverCase& row = GetParam();
    RegisterProductDocumentTypes(network_.c_str());
    WriteProfileStringA("Extensions", "qry", row.winIni);
    if (*row.key) WriteRegistryString(HKEY_CLASSES_ROOT, row.key, "", row.value);
    // Taken after the other program's change and before the removal, so the comparison below shows
    // that a kept key is untouched and not merely present.
    RegistrySnapshot extension = RegistrySnapshot::Take(HKEY_CLASSES_ROOT, ".qry");

    RemoveProductDocumentTypes();

    EXPECT_EQ(RegistryKeyExists(HKEY_CLASSES_ROOT, ".qry"), row.extensionStays);
    if (row.extensionStays) {
        EXPECT_TRUE(extension.ChangesTo(RegistrySnapshot::Take(HKEY_CLASSES_ROOT, ".qry")).empty());
    }
    EXPECT_EQ(RegistryKeyExists(HKEY_CLASSES_ROOT, "RavelinQuery"), row.typeStays);
    // Lower lets C:\RegNet\RVQ32.EXE count as the product's own, so that entry must be gone.
    // C:\Other\query.exe does not match and has to stay word for word.
    bool winIniIsOurs = Lower(row.winIni).find("rvq32.exe") != std::string::npos;
    EXPECT_EQ(WinIni("qry"), winIniIsOurs ? std::string("<none>") : std::string(row.winIni));
    // A claim on qry must not hold back the removal of the other types.
    for (const TypeRow& other : kProductTypes) {
        if (std::string(other.extension) == "qry") continue;
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, std::string(".") + other.extension)) << other.extension;
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, other.typeName)) << other.typeName;
    }
    DeleteRegistryTree(HKEY_CLASSES_ROOT, "OtherQuery");
    // A null value deletes the entry, which the WinIniNamesAnotherProgram row leaves in place.
    WriteProfileStringA("Extensions", "qry", nullptr);
}

// The registry and WIN.INI are judged separately: in the last row the entry stays while both
// registry keys go, and in the second and third rows it is the other way round.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakenOver,
    ::testing::Values(
        TakeOverCase{"NothingTakenOver", "", "", "C:\\RegNet\\rvq32.exe ^.qry", false, false},
        TakeOverCase{"ExtensionNamesAnotherType", ".qry", "OtherQuery", "C:\\RegNet\\RVQ32.EXE ^.qry", true, false},
        TakeOverCase{"TypeOpensAnotherProgram", "RavelinQuery\\shell\\open\\command",
                     "C:\\Program Files\\Other\\query.exe %1", "C:\\RegNet\\rvq32.exe ^.qry", true, true},
        TakeOverCase{"WinIniNamesAnotherProgram", "", "", "C:\\Other\\query.exe ^.qry", false, false}),
    [](const ::testing::TestParamInfo<TakeOverCase>& info) { return std::string(info.param.name); });

}  // namespace
