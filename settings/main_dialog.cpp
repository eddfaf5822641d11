/*
 * Builds the settings dialog as a column of three rows split by separators. It shows the current
 * filter state, the two buttons for the next start, and the actions. It must run after
 * QueryFilterState, because the colours and titles are read from currentEnabled and nextEnabled
 * once, here. The dialog stores the object's address and gets its callbacks, and the constructor
 * shows it afterwards.
 */
#include <iup.h>

#include "dialog_callbacks.h"
#include "dialog_icon.h"
#include "frm_main.h"

void CfrmMain::BuildDialog() {
    // Row 1: the state now, white text on green or dark red.
    Ihandle* currentCaption = IupLabel("Current UWF state:");
    // Equal MAXSIZE and MINSIZE pin the caption to 250x40, so the state frame takes the rest of
    // the row.
    IupSetAttributes(currentCaption, "MAXSIZE=250x40");
    IupSetAttributes(currentCaption, "MINSIZE=250x40");
    IupSetAttribute(currentCaption, "EXPAND", "YES");
    IupSetAttribute(currentCaption, "ALIGNMENT", "ALEFT:ACENTER");

    // The title is replaced below from currentEnabled; the label's EXPAND lets the frame's colour
    // fill the row.
    currentStateLabel = IupLabel("disabled");
    IupSetAttribute(currentStateLabel, "EXPAND", "YES");
    IupSetAttribute(currentStateLabel, "ALIGNMENT", "ACENTER:ACENTER");

    Ihandle* stateFrame = IupFlatFrame(currentStateLabel);
    IupSetAttribute(stateFrame, "BGCOLOR", currentEnabled ? "0 128 0" : "128 0 0");
    IupSetAttribute(currentStateLabel, "TITLE", currentEnabled ? "enabled" : "disabled");
    IupSetAttribute(stateFrame, "FRAMEWIDTH", "0");
    IupSetAttribute(stateFrame, "FRAMESPACE", "0");
    IupSetAttribute(stateFrame, "FGCOLOR", "255 255 255");

    Ihandle* currentRow = IupHbox(currentCaption, stateFrame, nullptr);
    IupSetAttribute(currentRow, "EXPANDCHILDREN", "YES");

    Ihandle* upperSeparator = IupLabel("");
    IupSetAttribute(upperSeparator, "SEPARATOR", "HORIZONTAL");

    // Row 2: the choice for the next start; the chosen button is coloured, the other grey.
    Ihandle* nextCaption = IupLabel("Set UWF state for next system start:");
    IupSetAttributes(nextCaption, "MINSIZE=250x40");
    IupSetAttribute(nextCaption, "ALIGNMENT", "ALEFT:ACENTER");

    nextEnabledButton = IupFlatButton("enabled");
    IupSetAttribute(nextEnabledButton, "MINSIZE", "100x40");
    // The same colours as Choose uses, so the first look matches what a click on either button
    // would show.
    IupSetAttribute(nextEnabledButton, "BGCOLOR", nextEnabled ? "0 128 0" : "128 128 128");
    IupSetAttribute(nextEnabledButton, "FGCOLOR", "255 255 255");
    // Flat buttons report clicks through FLAT_ACTION, not ACTION.
    IupSetCallback(nextEnabledButton, "FLAT_ACTION", OnNextEnabled);

    nextDisabledButton = IupFlatButton("disabled");
    IupSetAttribute(nextDisabledButton, "MINSIZE", "100x40");
    IupSetAttribute(nextDisabledButton, "BGCOLOR", nextEnabled ? "128 128 128" : "128 0 0");
    IupSetAttribute(nextDisabledButton, "FGCOLOR", "255 255 255");
    IupSetCallback(nextDisabledButton, "FLAT_ACTION", OnNextDisabled);

    Ihandle* nextRow = IupHbox(nextCaption, nextEnabledButton, nextDisabledButton, nullptr);

    // Row 3: the three actions, equally wide.
    Ihandle* exitButton = IupButton("Exit", nullptr);
    IupSetAttribute(exitButton, "EXPAND", "YES");
    // Only the height is fixed; HOMOGENEOUS on the row makes the three widths equal.
    IupSetAttribute(exitButton, "MINSIZE", "0X40");
    IupSetCallback(exitButton, "ACTION", OnExit);

    Ihandle* saveAndExitButton = IupButton("Save and exit", nullptr);
    IupSetAttribute(saveAndExitButton, "EXPAND", "YES");
    IupSetAttribute(saveAndExitButton, "MINSIZE", "0X40");
    IupSetCallback(saveAndExitButton, "ACTION", OnSaveAndExit);

    Ihandle* saveAndRebootButton = IupButton("Save and reboot", nullptr);
    IupSetAttribute(saveAndRebootButton, "EXPAND", "YES");
    IupSetAttribute(saveAndRebootButton, "MINSIZE", "0X40");
    IupSetCallback(saveAndRebootButton, "ACTION", OnSaveAndReboot);

    Ihandle* actionRow = IupHbox(exitButton, saveAndExitButton, saveAndRebootButton, nullptr);
    IupSetAttribute(actionRow, "HOMOGENEOUS", "YES");

    Ihandle* lowerSeparator = IupLabel("");
    IupSetAttribute(lowerSeparator, "SEPARATOR", "HORIZONTAL");

    // No build test of the builder's own: it runs only for a build the start-up already accepted.
    Ihandle* content = IupVbox(currentRow, upperSeparator, nextRow, lowerSeparator, actionRow, nullptr);
    IupSetAttributes(content, "GAP=10");
    IupSetAttributes(content, "MARGIN=10x5");

    // The image gets a handle name because the dialog's ICON attribute refers to it by that name.
    IupSetHandle("imgDlg", LoadDialogIcon());

    dialog = IupDialog(content);
    IupSetAttributes(dialog, "TITLE=\"Galvane\", DIALOGFRAME = YES, ICON = imgDlg");

    // The raw address is what InstanceOf reads back from any element of the dialog, which is why
    // CfrmMain must stay where it is.
    IupSetAttribute(dialog, "CfrmMain->this", reinterpret_cast<const char*>(this));
    // It refuses the close request while a save holds the dialog.
    IupSetCallback(dialog, "CLOSE_CB", OnClose);

    // IUP gives the focus to the dialog's first button at every show unless STARTFOCUS names
    // another, and the dialog is shown only after this returns.
    IupSetHandle("btnSaveAndReboot", saveAndRebootButton);
    // STARTFOCUS takes a handle name, so the button is registered just above.
    IupSetAttribute(dialog, "STARTFOCUS", "btnSaveAndReboot");
}
