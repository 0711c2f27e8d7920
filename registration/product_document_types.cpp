// The document types of the product's programs, registered and removed as
// one set, with the chart server and the Access extensions.
#include "registration/product_document_types.h"

#include "product/settings.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "registration/access_extensions.h"
#include "registration/chart_server.h"
#include "registration/document_types.h"

namespace {

// Registration and removal must pass the same type names, so both take them from here; changing
// one would leave types registered under the old name behind.
const char kReportType[] = "RavelinZozuver";
const char kQueryType[] = "RavelinQuery";
const char kDictionariesType[] = "RavelinDictionaries";

}  // namespace

void RegisterProductDocumentTypes(LPCSTR networkDirectory) {
    // Holds one program path at a time: the calls for a program must come before the next path is
    // copied in.
    char program[MAX_PATH];
    CopyBounded(program, sizeof program, JoinPath(networkDirectory, "rvw32.exe"));
    // The three report extensions share one type, description and program.
    RegisterDocumentType("rpt", kReportType, SettingApplicationName(), program);
    RegisterDocumentType("rpc", kReportType, SettingApplicationName(), program);
    RegisterDocumentType("rpl", kReportType, SettingApplicationName(), program);
    CopyBounded(program, sizeof program, JoinPath(networkDirectory, "rvq32.exe"));
    RegisterDocumentType("qry", kQueryType, "Ravelin Query", program);
    CopyBounded(program, sizeof program, JoinPath(networkDirectory, "rvd32.exe"));
    RegisterDocumentType("dc5", kDictionariesType, "Ravelin Dictionaries", program);

    CopyBounded(program, sizeof program, JoinPath(networkDirectory, "rvchart.exe"));
    // The chart server's program is tested for here, while the document types above are passed on
    // without a test, as RegisterDocumentType deals with a missing program itself.
    if (FDoesFileExist(program, kFileExists)) ConfigureChartServer(program, networkDirectory);
}

// Takes no directory: programs are given by bare file name, where registration passes full paths.
void RemoveProductDocumentTypes() {
    RemoveDocumentType("rpt", kReportType, "rvw32.exe");
    RemoveDocumentType("rpc", kReportType, "rvw32.exe");
    RemoveDocumentType("rpl", kReportType, "rvw32.exe");
    RemoveDocumentType("qry", kQueryType, "rvq32.exe");
    RemoveDocumentType("dc5", kDictionariesType, "rvd32.exe");
    RemoveAccessExtensions();
}
