#pragma once
// The dialog's own icon: the application picture as an IUP RGBA image.
#include <iup.h>

// Makes a new 33 x 33 image from the program's pixel table; IUP copies the pixels.
Ihandle* LoadDialogIcon();
