/*
 * Merges a run's special-key states into the install record without losing what earlier runs left
 * there. Old values come from the record through profile reads, while new ones gather in two
 * RecordSection objects that are saved after the last key.
 */
#include "uninstall/raised_counts.h"

#include <string>

#include "engine/text.h"
#include "uninstall/record_format.h"
#include "uninstall/record_reader.h"

namespace {

bool HasRaisedCount(LPCSTR key) {
    // Case is ignored, as the profile calls ignore it when they look up a key.
    return lstrcmpiA(key, kInstalledOdbc) == 0 || lstrcmpiA(key, kInstalledDatabaseEngine) == 0;
}

}  // namespace

int RecordedRaises(LPCSTR recordPath, LPCSTR key) {
    char text[32] = "";
    GetPrivateProfileStringA(kRecordRaisedCountsSection, key, "", text, sizeof text, recordPath);
    if (!text[0]) return GetPrivateProfileIntA(kRecordSectionInstalledSection, key, 0, recordPath) != 0 ? 1 : 0;
    unsigned raises = ParseDecimal(text);  // a sign or other text reads as 0
    // Compared while unsigned, so a number too large for int is capped at 1000 instead of turning
    // negative in the cast.
    return raises > static_cast<unsigned>(kMostRecordedRuns) ? kMostRecordedRuns : static_cast<int>(raises);
}

bool RecordSectionState(LPCSTR recordPath, LPCSTR key, bool installedNow) {
    return RecordSectionStates(recordPath, {{key, installedNow}});
}

bool RecordSectionStates(LPCSTR recordPath, const std::vector<SectionState>& states) {
    RecordSection installedSection(recordPath, kRecordSectionInstalledSection);
    RecordSection raisedSection(recordPath, kRecordRaisedCountsSection);
    for (const SectionState& state : states) {
        // The earlier runs' raises are read before SectionInstalled is
        // written: an older record's count is told by it.
        int raises = HasRaisedCount(state.key) ? RecordedRaises(recordPath, state.key) : 0;
        bool installed =
            state.installedNow || GetPrivateProfileIntA(kRecordSectionInstalledSection, state.key, 0, recordPath) != 0;
        installedSection.Set(state.key, installed ? "1" : "0");
        if (!HasRaisedCount(state.key)) continue;
        // With ODBC=1 and no stored count, raises starts at 1, so installing ODBC again stores 2.
        if (state.installedNow && raises < kMostRecordedRuns) ++raises;
        raisedSection.Set(state.key, std::to_string(raises));
    }
    // If the first save fails, the second is not attempted.
    return installedSection.Save() && raisedSection.Save();
}
