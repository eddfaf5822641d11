/*
 * Starts IUP and builds the main object. On a supported build it runs the dialog's loop; otherwise
 * it shows an error box.
 */
#include <iup.h>

#include "frm_main.h"

int main(int argc, char** argv) {
    IupOpen(&argc, &argv);
    IupControlsOpen();

    {
        // Its own scope, so the WMI connection is closed only after IupClose.
        CfrmMain form;
        if (form.supported) {
            // It returns when the dialog is destroyed or hidden.
            IupMainLoop();
            IupClose();
        } else {
            Ihandle* message = IupMessageDlg();
            IupSetAttribute(message, "DIALOGTYPE", "ERROR");
            IupSetAttribute(message, "TITLE", "Galvane");
            IupSetAttribute(message, "BUTTONS", "OK");
            IupSetAttribute(message, "VALUE", "Incompatible Windows version detected");
            IupPopup(message, IUP_CURRENT, IUP_CURRENT);
        }
    }
    return 0;
}
