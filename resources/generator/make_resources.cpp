// Build-time generator: turns the pictures described under resources/art into the programs'
// .ico files and the settings dialog's RGBA table, so both come from one description.
// Usage: make_resources <output directory>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../art/app_picture_art.h"
#include "../art/drive_outline.h"
#include "ico_writer.h"

namespace {

bool AppPicture(IconImage& image) {
  const int n = art::kAppPictureSize;
  image.size = n;
  image.bitsPerPixel = 32;
  for (int y = 0; y < n; ++y) {
    const char* row = art::kAppPictureRows[y];
    if (std::strlen(row) != static_cast<std::size_t>(n)) {
      std::fprintf(stderr, "app picture: row %d is not %d pixels wide\n", y, n);
      return false;
    }
    for (int x = 0; x < n; ++x) {
      const unsigned char* rgb;
      if (row[x] == '.') {
        rgb = art::kAppBackground;
      } else if (row[x] == '#') {
        rgb = art::kAppLettering;
      } else {
        std::fprintf(stderr, "app picture: unknown pixel '%c' at %d,%d\n", row[x], x, y);
        return false;
      }
      image.rgba.insert(image.rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
    }
  }
  return true;
}

std::vector<IconImage> DriveIcon(const unsigned char (&rgb)[3]) {
  std::vector<IconImage> images;
  for (int n : art::kDriveIconSizes) {
    IconImage image;
    image.size = n;
    image.bitsPerPixel = 24;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        if (art::DriveOutlineCovers(n, x, y))
          image.rgba.insert(image.rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
        else
          image.rgba.insert(image.rgba.end(), {0, 0, 0, 0});
      }
    images.push_back(image);
  }
  return images;
}

bool WriteTable(const std::string& path, const IconImage& picture) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "// Generated from resources/art/app_picture_art.h; do not edit.\n");
  std::fprintf(f, "#include \"app_picture.h\"\n\n");
  std::fprintf(f, "const unsigned char kAppPictureRgba[33 * 33 * 4] = {\n");
  for (std::size_t i = 0; i < picture.rgba.size(); ++i)
    std::fprintf(f, "%s%u,%s", i % 16 == 0 ? "    " : "", picture.rgba[i], i % 16 == 15 ? "\n" : " ");
  std::fprintf(f, "\n};\n");
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_resources <output directory>\n");
    return 2;
  }
  const std::string out = std::string(argv[1]) + "/";

  IconImage picture;
  if (!AppPicture(picture)) return 1;

  struct Output {
    const char* name;
    std::vector<IconImage> images;
  };
  const Output icons[] = {
      {"app.ico", {picture}},
      {"filter_enabled.ico", DriveIcon(art::kFilterEnabledColour)},
      {"filter_disabled.ico", DriveIcon(art::kFilterDisabledColour)},
  };
  for (const Output& icon : icons) {
    if (!WriteIconFile(out + icon.name, icon.images)) {
      std::fprintf(stderr, "cannot write %s%s\n", out.c_str(), icon.name);
      return 1;
    }
  }
  if (!WriteTable(out + "app_picture_table.cpp", picture)) {
    std::fprintf(stderr, "cannot write %sapp_picture_table.cpp\n", out.c_str());
    return 1;
  }
  return 0;
}
