#include "uninstall/raised_counts.h"

#include <string>

#include "engine/text.h"

const char kRaisedCountsSection[] = "RaisedCounts";
const char kRaisedOdbcKey[] = "ODBC";
const char kRaisedBdeKey[] = "BDE";

namespace {

const char kSectionInstalled[] = "SectionInstalled";

bool HasRaisedCount(LPCSTR key) {
    return lstrcmpiA(key, kRaisedOdbcKey) == 0 || lstrcmpiA(key, kRaisedBdeKey) == 0;
}

}  // namespace

int RecordedRaises(LPCSTR recordPath, LPCSTR key) {
    char text[32] = "";
    GetPrivateProfileStringA(kRaisedCountsSection, key, "", text, sizeof text, recordPath);
    if (!text[0]) return GetPrivateProfileIntA(kSectionInstalled, key, 0, recordPath) != 0 ? 1 : 0;
    unsigned raises = ParseDecimal(text);  // a sign or other text reads as 0
    return raises > static_cast<unsigned>(kMostRecordedRuns) ? kMostRecordedRuns : static_cast<int>(raises);
}

bool RecordSectionState(LPCSTR recordPath, LPCSTR key, bool installedNow) {
    // The earlier runs' raises are read before SectionInstalled is written:
    // an older record's count is told by it.
    int raises = HasRaisedCount(key) ? RecordedRaises(recordPath, key) : 0;
    bool installed = installedNow || GetPrivateProfileIntA(kSectionInstalled, key, 0, recordPath) != 0;
    if (!WritePrivateProfileStringA(kSectionInstalled, key, installed ? "1" : "0", recordPath)) return false;
    if (!HasRaisedCount(key)) return true;
    if (installedNow && raises < kMostRecordedRuns) ++raises;
    return WritePrivateProfileStringA(kRaisedCountsSection, key, std::to_string(raises).c_str(), recordPath) != 0;
}
