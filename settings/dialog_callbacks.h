#pragma once
// The main dialog's callbacks. Each finds the CfrmMain instance through the dialog's
// "CfrmMain->this" attribute and returns IUP_DEFAULT.
typedef struct Ihandle_ Ihandle;
class CfrmMain;

// The instance that the dialog of `self` belongs to.
CfrmMain* InstanceOf(Ihandle* self);

// The instance while its dialog is free to act; null from the press of a save button until the
// dialog is destroyed after the save's last message or question. Every callback starts here, so
// nothing in the dialog acts inside a save, whatever sends the press or the close request: the
// user, another program, or the loop of a message box that the save shows.
CfrmMain* IdleInstanceOf(Ihandle* self);
// The instance, now held by a save; null when a save holds it already.
CfrmMain* BeginSave(Ihandle* self);

int OnNextEnabled(Ihandle* self);
int OnNextDisabled(Ihandle* self);
int OnExit(Ihandle* self);
int OnSaveAndExit(Ihandle* self);
int OnSaveAndReboot(Ihandle* self);
// The close box, Alt+F4 and any other close request: refused while a save holds the dialog,
// otherwise IUP's default, which hides the dialog and so ends the main loop without saving.
int OnClose(Ihandle* self);
