// The tray's state icons 103 (green) and 104 (red): a drive's outline at 64 and 32 pixels,
// 24 bits a pixel with a transparency mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "program_resources.h"

namespace {

struct StateCase {
  int id;
  unsigned char rgb[3];
};

const StateCase kStates[] = {
    {103, {0, 204, 0}},
    {104, {255, 0, 0}},
};

std::vector<IconPicture> StateIcon(int id) {
  LoadedProgram tessmont(TessmontProgram().path);
  return IconGroup(tessmont, id);
}

struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // inclusive
};

Box DrawingBounds(const IconPicture& icon) {
  Box box;
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x)
      if (icon.Opaque(x, y)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

struct Stretch {
  bool opaque;
  int length;
};

std::vector<Stretch> ColumnRuns(const IconPicture& icon, int x) {
  std::vector<Stretch> runs;
  for (int y = 0; y < icon.height; ++y) {
    if (runs.empty() || runs.back().opaque != icon.Opaque(x, y))
      runs.push_back({icon.Opaque(x, y), 0});
    ++runs.back().length;
  }
  return runs;
}

TEST(StateIcons, TwoSizesAt24BitsInExactlyTheStateColourOverTransparentBlack) {
  for (const StateCase& state : kStates) {
    SCOPED_TRACE(state.id);
    const std::vector<IconPicture> group = StateIcon(state.id);
    ASSERT_EQ(group.size(), 2u);
    for (std::size_t i = 0; i < group.size(); ++i) {
      const IconPicture& icon = group[i];
      const int size = i == 0 ? 64 : 32;
      SCOPED_TRACE(size);
      EXPECT_EQ(icon.width, size);
      EXPECT_EQ(icon.height, size);
      EXPECT_EQ(icon.bitsPerPixel, 24);
      EXPECT_EQ(icon.dibBits, 24);

      int drawn = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const unsigned char* p = icon.Pixel(x, y);
          // Under the mask the colour must be black, or it would tint the screen behind.
          const unsigned char black[3] = {0, 0, 0};
          const unsigned char* expected = icon.Opaque(x, y) ? state.rgb : black;
          drawn += icon.Opaque(x, y);
          if (!std::equal(p, p + 3, expected)) {
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << +p[0] << " " << +p[1] << " "
                          << +p[2] << (icon.Opaque(x, y) ? "" : " (transparent)");
            return;
          }
        }
      EXPECT_GT(drawn, size);  // a drawing, not a stray pixel
    }
  }
}

TEST(StateIcons, DrawingFillsTheMiddleHalfOfTheHeightAndFourFifthsOfTheWidth) {
  for (const StateCase& state : kStates) {
    for (const IconPicture& icon : StateIcon(state.id)) {
      SCOPED_TRACE(testing::Message() << state.id << " at " << icon.width);
      const int n = icon.width;
      const Box box = DrawingBounds(icon);
      EXPECT_EQ(box.top, n / 4);
      EXPECT_EQ(box.bottom, 3 * n / 4 - 1);
      const int width = box.right - box.left + 1;
      EXPECT_GE(width * 100, 75 * n);
      EXPECT_LE(width * 100, 85 * n);
      EXPECT_LE(std::abs(box.left - (n - 1 - box.right)), 1) << "not centred";
    }
  }
}

// Down the middle the outline crosses three lines: the lid's top edge, the line the lid shares
// with the box, and the box's bottom edge, each as wide as the size's line width.
TEST(StateIcons, OutlineOfLidAndBoxWithALightOnTheRightOfAnEmptyFace) {
  for (const StateCase& state : kStates) {
    for (const IconPicture& icon : StateIcon(state.id)) {
      SCOPED_TRACE(testing::Message() << state.id << " at " << icon.width);
      const int n = icon.width, line = n == 64 ? 4 : 2;
      const std::vector<Stretch> runs = ColumnRuns(icon, n / 2);
      ASSERT_EQ(runs.size(), 7u);
      EXPECT_EQ(runs[1].length, line);  // lid's top edge
      EXPECT_EQ(runs[3].length, line);  // shared edge
      EXPECT_EQ(runs[5].length, line);  // box's bottom edge
      EXPECT_TRUE(runs[1].opaque && runs[3].opaque && runs[5].opaque);

      // The lid narrows towards its top edge.
      const Box box = DrawingBounds(icon);
      int topSpan = 0, bottomSpan = 0;
      for (int x = 0; x < n; ++x) {
        topSpan += icon.Opaque(x, box.top);
        bottomSpan += icon.Opaque(x, box.bottom);
      }
      EXPECT_LT(topSpan, bottomSpan - 2 * line);

      // Inside the face (rows between the shared edge and the bottom edge, columns inside the
      // side walls) only the light is drawn: a small square-bounded blob in the right quarter.
      const int faceTop = runs[0].length + runs[1].length + runs[2].length + runs[3].length;
      const int faceBottom = faceTop + runs[4].length - 1;
      Box light;
      for (int y = faceTop; y <= faceBottom; ++y)
        for (int x = box.left + line; x <= box.right - line; ++x)
          if (icon.Opaque(x, y)) {
            light.left = std::min(light.left, x);
            light.right = std::max(light.right, x);
            light.top = std::min(light.top, y);
            light.bottom = std::max(light.bottom, y);
          }
      ASSERT_GE(light.right, 0) << "no light";
      EXPECT_GE(light.left, 5 * n / 8);
      EXPECT_EQ(light.right - light.left, light.bottom - light.top);
      EXPECT_GT(light.top, faceTop);
      EXPECT_LT(light.bottom, faceBottom);
    }
  }
}

struct LoadCase {
  const Program& program;
  int id;
  int size;
};

// What the programs hand to Windows must be icons Windows itself accepts.
TEST(Icons, WindowsLoadsEachStoredImage) {
  const LoadCase cases[] = {
      {GalvaneProgram(), 101, 33}, {TessmontProgram(), 101, 33}, {TessmontProgram(), 103, 64},
      {TessmontProgram(), 103, 32}, {TessmontProgram(), 104, 64}, {TessmontProgram(), 104, 32},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.program.name << " " << c.id << " at " << c.size);
    LoadedProgram loaded(c.program.path);
    HICON icon = static_cast<HICON>(LoadImageW(loaded.module(), MAKEINTRESOURCEW(c.id), IMAGE_ICON,
                                               c.size, c.size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap = {};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, c.size);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

}  // namespace
