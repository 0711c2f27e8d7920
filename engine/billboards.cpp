// The billboard list: the dialogs the copy shows one after another, each for
// its share of the total duration.
#include "engine/billboards_internal.h"

#include <windows.h>

#include <string>
#include <vector>

#include "engine/dialog_host_internal.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/unattended/answers.h"

namespace {

// An entry gets in only through FAddToBillboardList, so its duration is above zero. Module and
// procedure are kept by name and looked up again each time the billboard is shown.
struct Billboard {
    std::string module;
    int templateId;
    std::string procedure;
    // A weight rather than a time: durations 10 and 30 give the first billboard a quarter of the
    // progress and the second the rest.
    long duration;
};

std::vector<Billboard> g_list;
dialog_host::HostedDialog* g_shown = nullptr;
// Changes together with g_shown: -1 whenever no dialog is held.
int g_shownIndex = -1;

DLGPROC ProcedureOf(HMODULE module, const std::string& name) {
    return ProcAddress<DLGPROC>(module, name.c_str());
}

}  // namespace

// Each billboard must name a dialog template and a procedure that exist, and
// have a positive duration.
BOOL FAddToBillboardList(LPCSTR module, int templateId, LPCSTR procedure, long duration) {
    if (!procedure || !*procedure || duration <= 0) return FALSE;
    HMODULE image = dialog_host::ResolveModule(module);
    if (!image || !FindResourceA(image, MAKEINTRESOURCEA(templateId), reinterpret_cast<LPCSTR>(RT_DIALOG)) ||
        !ProcedureOf(image, procedure)) {
        return FALSE;
    }
    // std::string cannot be built from null, so a null module is stored as empty text, and
    // ShowForProgress later passes that text to ResolveModule.
    g_list.push_back({module ? module : "", templateId, procedure, duration});
    return TRUE;
}

int BillboardListCount() { return static_cast<int>(g_list.size()); }

int BillboardListTemplate(int index) {
    return index >= 0 && index < BillboardListCount() ? g_list[index].templateId : 0;
}

long BillboardListDuration(int index) {
    return index >= 0 && index < BillboardListCount() ? g_list[index].duration : 0;
}

BOOL FClearBillboardList() {
    // Closing comes first because g_shownIndex points into the list; left set, it could make a new
    // entry at the same index pass for the one already shown.
    billboards::Close();
    g_list.clear();
    return TRUE;
}

namespace billboards {

size_t Count() { return g_list.size(); }

// Finds the first billboard whose running end lies beyond the position. With durations 10 and 30,
// 25 of 100 gives position 10; 10 is not below the first end, 10, so index 1 is due.
int DueIndex(unsigned long long done, unsigned long long total) {
    if (g_list.empty()) return -1;
    if (total == 0) return 0;
    if (done > total) done = total;
    long double sum = 0;
    for (const Billboard& billboard : g_list) sum += billboard.duration;
    long double position = static_cast<long double>(done) / static_cast<long double>(total) * sum;
    long double end = 0;
    for (size_t i = 0; i < g_list.size(); ++i) {
        end += g_list[i].duration;
        if (position < end) return static_cast<int>(i);
    }
    // Reached at done == total, where the position equals the sum and no end exceeds it: the last
    // billboard stays due.
    return static_cast<int>(g_list.size()) - 1;
}

void ShowForProgress(unsigned long long done, unsigned long long total) {
    int due = DueIndex(done, total);
    if (due < 0) return;
    // The index alone is not enough: a billboard whose window has gone is created again.
    if (due == g_shownIndex && dialog_host::DialogWindow(g_shown)) return;
    HWND frame = HwndFrame();
    if (!frame) return;
    // From here the old billboard is gone, even if the new one's module or procedure is not found;
    // without a frame it would have stayed.
    Close();
    const Billboard& billboard = g_list[due];
    HMODULE image = dialog_host::ResolveModule(billboard.module.c_str());
    DLGPROC proc = image ? ProcedureOf(image, billboard.procedure) : nullptr;
    if (!proc) return;
    g_shown = dialog_host::CreateHostedDialog(frame, image, billboard.templateId, proc,
                                              dialog_host::Kind::kBillboard);
    // A failed creation leaves -1, so the next progress call tries again.
    g_shownIndex = g_shown ? due : -1;
    if (g_shown && answers::Tracing()) {
        answers::Trace("billboard|" + std::to_string(billboard.templateId) + "|shown|" +
                       std::to_string(billboard.duration));
    }
}

void Close() {
    if (g_shown) {
        dialog_host::DestroyHostedDialog(g_shown);
        dialog_host::ReleaseIfGone(g_shown);
    }
    g_shown = nullptr;
    g_shownIndex = -1;
}

HWND ShownWindow() { return dialog_host::DialogWindow(g_shown); }

int ShownTemplate() {
    if (!dialog_host::DialogWindow(g_shown)) return 0;
    return dialog_host::TemplateId(g_shown);
}

}  // namespace billboards
