#include "ico_writer.h"

#include <cstdint>
#include <cstdio>

namespace {

void Put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// DIB rows are padded to whole 32-bit words.
int RowBytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

bool Transparent(const IconImage& image, int x, int y) {
  return image.rgba[(y * image.size + x) * 4 + 3] < 128;
}

// The image as an icon resource stores it: BITMAPINFOHEADER (height doubled for the mask),
// the colour rows bottom first in B G R (A), then the 1-bit mask rows where 1 is transparent.
std::vector<unsigned char> IconDib(const IconImage& image) {
  const int n = image.size, bits = image.bitsPerPixel;
  const int colourRow = RowBytes(n, bits), maskRow = RowBytes(n, 1);
  std::vector<unsigned char> dib;
  Put32(dib, 40);
  Put32(dib, n);
  Put32(dib, 2 * n);
  Put16(dib, 1);
  Put16(dib, bits);
  Put32(dib, 0);  // BI_RGB
  Put32(dib, (colourRow + maskRow) * n);
  for (int i = 0; i < 4; ++i) Put32(dib, 0);  // resolution and palette: unused

  for (int y = n - 1; y >= 0; --y) {
    std::vector<unsigned char> row(colourRow, 0);
    for (int x = 0; x < n; ++x) {
      const unsigned char* p = &image.rgba[(y * n + x) * 4];
      unsigned char* q = &row[x * bits / 8];
      // Under the mask a 24-bit pixel stays black, so XOR-ing it leaves the screen as it is.
      if (bits == 24 && Transparent(image, x, y)) continue;
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
      if (bits == 32) q[3] = p[3];
    }
    dib.insert(dib.end(), row.begin(), row.end());
  }
  for (int y = n - 1; y >= 0; --y) {
    std::vector<unsigned char> row(maskRow, 0);
    for (int x = 0; x < n; ++x)
      if (Transparent(image, x, y)) row[x / 8] |= 0x80 >> (x % 8);
    dib.insert(dib.end(), row.begin(), row.end());
  }
  return dib;
}

}  // namespace

bool WriteIconFile(const std::string& path, const std::vector<IconImage>& images) {
  std::vector<std::vector<unsigned char>> dibs;
  for (const IconImage& image : images) dibs.push_back(IconDib(image));

  std::vector<unsigned char> file;
  Put16(file, 0);  // reserved
  Put16(file, 1);  // icon, not cursor
  Put16(file, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int n = images[i].size;
    file.push_back(n >= 256 ? 0 : n);
    file.push_back(n >= 256 ? 0 : n);
    file.push_back(0);  // no palette
    file.push_back(0);
    Put16(file, 1);  // planes
    Put16(file, images[i].bitsPerPixel);
    Put32(file, static_cast<std::uint32_t>(dibs[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(dibs[i].size());
  }
  for (const auto& dib : dibs) file.insert(file.end(), dib.begin(), dib.end());

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && written;
}
