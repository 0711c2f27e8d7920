// The print engine's join: pieces joined in order into the target with the
// first piece's time, and on any failure the pieces and the old target kept
// whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "engine/journal.h"
#include "sysfiles/print_engine_join.h"
#include "tests/harness/harness.h"

using namespace harness;

namespace {

// Matches none of the pieces, so a target that still reads back as this text cannot hold joined
// data.
const char kOldTarget[] = "the old print engine";

// Gives each test three fresh pieces in one directory, the first with a known write time. Tests
// that need an old target write it themselves, call the join, then compare the target, the pieces
// and whatever else lies in the directory.
class PieceJoin : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = "C:\\jointest";
        MakeDirectories(dir_);
        // The first piece is an exact multiple of the 65,535-byte reads.
        pieces_ = {std::string(2 * 65535, 'a'), std::string(70000, 'b'), "end"};
        // The second piece, 70,000 bytes, takes one full read of 65,535 and a rest of 4,465; the
        // third fits in one short read.
        for (size_t i = 0; i < pieces_.size(); ++i) WriteTextFile(Piece(i), pieces_[i]);
        // FILETIME holds the low half first. The time lies far in the past, so a target stamped at
        // the moment of the join cannot match it by chance.
        FILETIME early = {0x2a5c0000, 0x01b00000};
        HANDLE first = CreateFileA(Piece(0).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        // Set after the piece is written, since writing would renew the time.
        ASSERT_TRUE(SetFileTime(first, nullptr, nullptr, &early));
        // Opened without sharing, so it must be closed before the join can read the piece.
        CloseHandle(first);
        firstTime_ = early;
    }
    void TearDown() override {
        // The join leaves the directory current, and Windows does not remove a process's current
        // directory.
        SetCurrentDirectoryA("C:\\");
        // Still open only when a failed assertion ended the test early.
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
        // A read-only target would refuse the next test's write; without a target the call just
        // fails.
        SetFileAttributesA(Target().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::string Piece(size_t number) const {
        char name[32];
        // Two digits at least: piece 0 is rvpedll.00, piece 2 is rvpedll.02.
        wsprintfA(name, "rvpedll.%02u", static_cast<unsigned>(number));
        return JoinPath(dir_, name);
    }
    std::string Target() const { return JoinPath(dir_, "rvpe32.dll"); }
    // Files of the directory besides the pieces and the target.
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA(JoinPath(dir_, "*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            std::string name = entry.cFileName;
            if (name != "." && name != ".." && name != "rvpe32.dll" && name.rfind("rvpedll.", 0) != 0) {
                names.push_back(name);
            }
        } while (FindNextFileA(search, &entry));
        FindClose(search);
        return names;
    }

    std::string dir_;
    std::vector<std::string> pieces_;
    FILETIME firstTime_ = {};
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST_F(PieceJoin, JoinsInOrderTakesTheFirstPiecesTimeAndDeletesThePieces) {
    WriteTextFile(Target(), kOldTarget);
    EXPECT_EQ(JoinFilePieces(dir_.c_str(), "rvpedll", "rvpe32.dll"), 1);
    std::optional<std::string> joined = ReadTextFile(Target());
    ASSERT_TRUE(joined);
    // Compared inside EXPECT_TRUE so that a failure prints the size, not some 200,000 characters.
    EXPECT_TRUE(*joined == pieces_[0] + pieces_[1] + pieces_[2]) << joined->size() << " bytes";
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(Target().c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &firstTime_), 0);
    for (size_t i = 0; i < pieces_.size(); ++i) EXPECT_FALSE(FileExists(Piece(i))) << i;
    EXPECT_EQ(Others(), std::vector<std::string>{});
    // The directory stays current: relative names resolve against it.
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_STREQ(current, dir_.c_str());
}

// The pieces are joined in a temporary file beside the target: a kill before
// it is moved into place leaves it, and the next start's rollback takes it
// away with the rest of the run.
TEST_F(PieceJoin, ATemporaryFileLeftByAKillIsRolledBack) {
    std::string journal = JoinPath(dir_, "run.jnl");
    // Opened before the join, so that the join's temporary file is recorded in it.
    ASSERT_TRUE(BeginJournal(journal.c_str(), JoinPath(dir_, "kept").c_str()));
    ASSERT_EQ(JoinFilePieces(dir_.c_str(), "rvpedll", "rvpe32.dll"), 1);
    AbandonJournalForTests();  // the process ends here, as if killed
    std::string temporary;
    for (const std::string& line : SplitLines(FileText(journal))) {
        // The path follows the two characters of "N|".
        if (line.compare(0, 2, "N|") == 0 && line.find("~pe") != std::string::npos) temporary = line.substr(2);
    }
    ASSERT_FALSE(temporary.empty()) << FileText(journal);
    WriteTextFile(temporary, pieces_[0]);  // as the kill left it, half-joined
    RollBackJournalFile(journal.c_str());
    EXPECT_FALSE(FileExists(temporary));
    // The journal and the kept directory must be gone as well, since Others would list them.
    EXPECT_EQ(Others(), std::vector<std::string>{});
}

TEST_F(PieceJoin, NoPieceLeavesTheTargetAlone) {
    for (size_t i = 0; i < pieces_.size(); ++i) harness::RemoveFile(Piece(i));
    WriteTextFile(Target(), kOldTarget);
    EXPECT_EQ(JoinFilePieces(dir_.c_str(), "rvpedll", "rvpe32.dll"), 0);
    EXPECT_EQ(ReadTextFile(Target()).value_or(""), kOldTarget);
    // Again without a target: the join must not create an empty one.
    harness::RemoveFile(Target());
    EXPECT_EQ(JoinFilePieces(dir_.c_str(), "rvpedll", "rvpe32.dll"), 0);
    EXPECT_FALSE(FileExists(Target()));
    EXPECT_EQ(Others(), std::vector<std::string>{});
}

// With the middle piece held, the first can still be read, so the failure may come when part of
// the data is already joined.
enum class JoinFault { kReadOnlyTarget, kTargetHeldOpen, kMiddlePieceHeldOpen };

struct JoinFaultCase {
    const char* name;
    JoinFault fault;
};

void PrintTo(const JoinFaultCase& faultCase, std::ostream* out) { *out << faultCase.name; }

class PieceJoinFault : public PieceJoin, public ::testing::WithParamInterface<JoinFaultCase> {};

TEST_P(PieceJoinFault, KeepsThePiecesAndTheOldTargetWhole) {
    WriteTextFile(Target(), kOldTarget);
    switch (GetParam().fault) {
        case JoinFault::kReadOnlyTarget:
            ASSERT_TRUE(SetFileAttributesA(Target().c_str(), FILE_ATTRIBUTE_READONLY));
            break;
        case JoinFault::kTargetHeldOpen:
            // Share mode 0 makes every other open of the file fail while this handle lives.
            held_ = CreateFileA(Target().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held_, INVALID_HANDLE_VALUE);
            break;
        case JoinFault::kMiddlePieceHeldOpen:
            held_ = CreateFileA(Piece(1).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held_, INVALID_HANDLE_VALUE);
            break;
    }
    EXPECT_EQ(JoinFilePieces(dir_.c_str(), "rvpedll", "rvpe32.dll"), 0);
    // Must come before the reads below, which the unshared handle would block; the reset keeps
    // TearDown from closing it twice.
    CloseHandle(held_);
    held_ = INVALID_HANDLE_VALUE;
    EXPECT_EQ(ReadTextFile(Target()).value_or(""), kOldTarget);
    for (size_t i = 0; i < pieces_.size(); ++i) {
        EXPECT_TRUE(ReadTextFile(Piece(i)).value_or("") == pieces_[i]) << i;
    }
    EXPECT_EQ(Others(), std::vector<std::string>{});
}

// The case name ends the test's name, as in
// Faults/PieceJoinFault.KeepsThePiecesAndTheOldTargetWhole/ReadOnlyTarget, so it must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Faults, PieceJoinFault,
                         ::testing::Values(JoinFaultCase{"ReadOnlyTarget", JoinFault::kReadOnlyTarget},
                                           JoinFaultCase{"TargetHeldOpen", JoinFault::kTargetHeldOpen},
                                           JoinFaultCase{"MiddlePieceHeldOpen", JoinFault::kMiddlePieceHeldOpen}),
                         [](const ::testing::TestParamInfo<JoinFaultCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
