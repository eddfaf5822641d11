// The application picture as the settings dialog's icon: 33 x 33 pixels, rows top to bottom,
// 4 bytes a pixel (R, G, B, A), every pixel opaque. Generated at build time from the same
// description as icon group 101, so the two always match.
#pragma once

extern const unsigned char kAppPictureRgba[33 * 33 * 4];
