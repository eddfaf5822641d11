// The application picture: the dialog's RGBA table and icon group 101 of both programs must be
// the same opaque 33 x 33 picture of white lettering on the blue square.
#include <gtest/gtest.h>

#include <cstring>

#include "app_picture.h"
#include "program_resources.h"

namespace {

// Every pixel of the table must be exactly blue or, away from the one-pixel border, exactly white.
// The first pixel that is neither stops the test and reports its position and bytes.
TEST(AppPicture, IsWhiteLetteringOnTheBlueSquare) {
  const unsigned char blue[4] = {21, 83, 158, 255};
  const unsigned char white[4] = {255, 255, 255, 255};
  int blues = 0, whites = 0;
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 33; ++x) {
      // Four bytes a pixel, row by row: x 1, y 2 starts at (2 * 33 + 1) * 4 = 268.
      const unsigned char* p = &kAppPictureRgba[(y * 33 + x) * 4];
      const bool edge = x == 0 || y == 0 || x == 32 || y == 32;
      if (std::memcmp(p, blue, 4) == 0) {
        ++blues;
      } else if (std::memcmp(p, white, 4) == 0 && !edge) {
        ++whites;
      } else {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << +p[0] << " " << +p[1] << " "
                      << +p[2] << " " << +p[3];
        return;
      }
    }
  EXPECT_GT(whites, 0);
  // More blue than white means the lettering sits on the square rather than filling it.
  EXPECT_GT(blues, whites);
}

// Each program's icon group 101 must hold a single image whose colours, alpha and mask match the
// dialog's table pixel for pixel.
TEST(AppIcon, BothProgramsCarryTheDialogPictureAsOneOpaqueImage) {
  for (const Program* program : {&GalvaneProgram(), &TessmontProgram()}) {
    SCOPED_TRACE(program->name);
    LoadedProgram loaded(program->path);
    ASSERT_NE(loaded.module(), nullptr);
    const std::vector<IconPicture> group = IconGroup(loaded, 101);
    ASSERT_EQ(group.size(), 1u);
    const IconPicture& icon = group[0];
    EXPECT_EQ(icon.width, 33);
    EXPECT_EQ(icon.height, 33);
    EXPECT_EQ(icon.bitsPerPixel, 32);
    // This is an ASSERT because alpha is filled only for 32-bit images; indexing it would
    // otherwise run past its end.
    ASSERT_EQ(icon.dibBits, 32);

    for (int y = 0; y < 33; ++y)
      for (int x = 0; x < 33; ++x) {
        const unsigned char* expected = &kAppPictureRgba[(y * 33 + x) * 4];
        const unsigned char* actual = icon.Pixel(x, y);
        const unsigned alpha = icon.alpha[y * 33 + x];
        // The colour bytes, the alpha (both equal to the table and 255) and the mask must all
        // agree.
        if (std::memcmp(actual, expected, 3) != 0 || alpha != expected[3] || alpha != 255 ||
            !icon.Opaque(x, y)) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": icon " << +actual[0] << " "
                        << +actual[1] << " " << +actual[2] << " " << alpha
                        << (icon.Opaque(x, y) ? "" : " masked") << ", table " << +expected[0]
                        << " " << +expected[1] << " " << +expected[2] << " " << +expected[3];
          return;
        }
      }
  }
}

}  // namespace
