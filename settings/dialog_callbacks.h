#pragma once
// The main dialog's callbacks. Each finds the CfrmMain instance through the dialog's
// "CfrmMain->this" attribute and returns IUP_DEFAULT.
typedef struct Ihandle_ Ihandle;
class CfrmMain;

// The instance that the dialog of `self` belongs to.
CfrmMain* InstanceOf(Ihandle* self);

int OnNextEnabled(Ihandle* self);
int OnNextDisabled(Ihandle* self);
int OnExit(Ihandle* self);
int OnSaveAndExit(Ihandle* self);
int OnSaveAndReboot(Ihandle* self);
