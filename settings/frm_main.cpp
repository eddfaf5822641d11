#include "frm_main.h"

#include <iup.h>

#include "build_check.h"
#include "read_only_setting.h"
#include "settings_api.h"

CfrmMain::CfrmMain() {
    supported = CheckWindowsBuild(buildNumber);
    if (!supported) return;

    readOnly = LoadReadOnlySetting();
    QueryFilterState();
    BuildDialog();
    IupShowXY(dialog, IUP_CENTER, IUP_CENTER);
}

CfrmMain::~CfrmMain() {
    // Without a locator there is nothing to end: the query either never ran or gave up, and then
    // released what it held and balanced COM itself.
    if (locator == nullptr) return;

    // Both objects go before COM does; this CoUninitialize balances the query's CoInitializeEx.
    platform::CloseFilterConnection(Api().com, locator, services);
}
