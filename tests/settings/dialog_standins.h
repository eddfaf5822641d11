#pragma once
// What the dialog tests put in place of the start-up and the save: the dialog is built and shown
// by the real builder, the rest of the program is not there.
class CfrmMain;

namespace dialog_standins {

// The save callbacks' calls, and the instance the pressed button led the last one to.
struct SaveCalls {
    int saveAndExit = 0;
    int saveAndReboot = 0;
    CfrmMain* instanceSeen = nullptr;
};

SaveCalls& Saves();

}  // namespace dialog_standins
