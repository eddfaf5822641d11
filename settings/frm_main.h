#pragma once
#include <windows.h>
#include <wbemidl.h>
#include <cstdint>

typedef struct Ihandle_ Ihandle;
struct ToolResult;

// The settings program's one main object: it owns the dialog's handles, the filter state, the WMI
// connection, the build number, the registry value and the supported-build flag. The dialog keeps
// its address under "CfrmMain->this", so it never moves.
class CfrmMain {
public:
    CfrmMain();
    ~CfrmMain();
    CfrmMain(const CfrmMain&) = delete;
    CfrmMain& operator=(const CfrmMain&) = delete;

    void QueryFilterState();
    void BuildDialog();
    ToolResult SaveState();  // tells the callbacks whether uwfmgr.exe applied the choice

    Ihandle* dialog = nullptr;
    Ihandle* currentStateLabel = nullptr;
    Ihandle* nextEnabledButton = nullptr;
    Ihandle* nextDisabledButton = nullptr;
    bool currentEnabled = false;
    bool nextEnabled = false;
    IWbemServices* services = nullptr;
    IWbemLocator* locator = nullptr;
    int32_t buildNumber = 0;
    uint32_t readOnly = 0;
    bool supported = false;
    // Set by the press of a save button; the save's callback destroys the dialog before it returns,
    // so from then on nothing in the dialog acts again (see IdleInstanceOf).
    bool saving = false;
};
