#include "uninstall/raised_counts.h"

#include <string>

#include "engine/text.h"
#include "uninstall/record_format.h"

namespace {

bool HasRaisedCount(LPCSTR key) {
    return lstrcmpiA(key, kInstalledOdbc) == 0 || lstrcmpiA(key, kInstalledDatabaseEngine) == 0;
}

}  // namespace

int RecordedRaises(LPCSTR recordPath, LPCSTR key) {
    char text[32] = "";
    GetPrivateProfileStringA(kRecordRaisedCountsSection, key, "", text, sizeof text, recordPath);
    if (!text[0]) return GetPrivateProfileIntA(kRecordSectionInstalledSection, key, 0, recordPath) != 0 ? 1 : 0;
    unsigned raises = ParseDecimal(text);  // a sign or other text reads as 0
    return raises > static_cast<unsigned>(kMostRecordedRuns) ? kMostRecordedRuns : static_cast<int>(raises);
}

bool RecordSectionState(LPCSTR recordPath, LPCSTR key, bool installedNow) {
    // The earlier runs' raises are read before SectionInstalled is written:
    // an older record's count is told by it.
    int raises = HasRaisedCount(key) ? RecordedRaises(recordPath, key) : 0;
    bool installed = installedNow || GetPrivateProfileIntA(kRecordSectionInstalledSection, key, 0, recordPath) != 0;
    if (!WritePrivateProfileStringA(kRecordSectionInstalledSection, key, installed ? "1" : "0", recordPath)) return false;
    if (!HasRaisedCount(key)) return true;
    if (installedNow && raises < kMostRecordedRuns) ++raises;
    return WritePrivateProfileStringA(kRecordRaisedCountsSection, key, std::to_string(raises).c_str(), recordPath) != 0;
}
