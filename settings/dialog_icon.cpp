/*
 * Wraps the generated 33 x 33 pixel table as an IUP image.
 */
#include "dialog_icon.h"

#include <app_picture.h>

Ihandle* LoadDialogIcon() {
    return IupImageRGBA(33, 33, kAppPictureRgba);
}
