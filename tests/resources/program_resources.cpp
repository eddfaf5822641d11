/*
 * Reads the resources of a built program for the tests. GalvaneProgram and TessmontProgram hand
 * out a fixed name and the path the build passes in. LoadedProgram maps that file without running
 * it and frees it when it goes out of scope. Bytes copies one US English resource out of the
 * mapped file. IconGroup walks the icon group directory and fetches each listed image through
 * Bytes. DecodeDib then turns that image into top-to-bottom RGB, alpha and mask rows, checking
 * each size before it reads.
 */
#include "program_resources.h"

#include <cstdint>
#include <cstring>

// Two macro levels make GALVANE_EXE expand to its string before L is pasted on; pasting directly
// would produce the token LGALVANE_EXE.
#define WIDEN2(text) L##text
#define WIDEN(text) WIDEN2(text)

const Program& GalvaneProgram() {
  // A function-local static is built on the first call, so the returned reference stays valid for
  // the whole test run.
  static const Program program{"Galvane", WIDEN(GALVANE_EXE)};
  return program;
}

const Program& TessmontProgram() {
  static const Program program{"Tessmont", WIDEN(TESSMONT_EXE)};
  return program;
}

// Loaded as a datafile and image resource, the program's code is never run; module_ stays null
// when loading fails.
LoadedProgram::LoadedProgram(const wchar_t* path)
    : module_(LoadLibraryExW(path, nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}

LoadedProgram::~LoadedProgram() {
  if (module_) FreeLibrary(module_);
}

std::vector<unsigned char> LoadedProgram::Bytes(const wchar_t* type, int id) const {
  // Only language 1033 is matched, so a resource stored only in another language gives the empty
  // vector.
  HRSRC found = FindResourceExW(module_, type, MAKEINTRESOURCEW(id),
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module_, found);
  const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
  if (!data) return {};
  // The bytes are copied, so the result stays usable after the LoadedProgram is destroyed.
  return std::vector<unsigned char>(data, data + SizeofResource(module_, found));
}

namespace {

// Little-endian: bytes 0x21 0x00 give 33.
unsigned Read16(const unsigned char* p) { return p[0] | p[1] << 8; }
std::int32_t Read32(const unsigned char* p) {
  return static_cast<std::int32_t>(Read16(p) | static_cast<std::uint32_t>(Read16(p + 2)) << 16);
}

// Decodes the colour rows and the mask that follow the BITMAPINFOHEADER; both are stored
// bottom row first, padded to 32-bit words.
bool DecodeDib(const std::vector<unsigned char>& dib, IconPicture& picture) {
  // 40 is the size of a BITMAPINFOHEADER, the least a DIB can hold.
  if (dib.size() < 40) return false;
  picture.dibWidth = Read32(&dib[4]);
  picture.dibHeight = Read32(&dib[8]);
  picture.dibBits = static_cast<int>(Read16(&dib[14]));
  // An icon DIB's height counts colour rows and mask rows together, so a 33-pixel icon stores 66.
  const int w = picture.dibWidth, h = picture.dibHeight / 2, bits = picture.dibBits;
  if (w != picture.width || h != picture.height || (bits != 24 && bits != 32)) return false;
  // Rows are padded to 4-byte words. For w 33 at 32 bits a colour row is 132 bytes; at 24 bits,
  // (792 + 31) / 32 * 4 = 100. A mask row is (33 + 31) / 32 * 4 = 8.
  const std::size_t colourRow = (w * bits + 31) / 32 * 4, maskRow = (w + 31) / 32 * 4;
  const std::size_t header = Read32(&dib[0]);
  // Checked before any pixel read, so a short image is rejected rather than read past its end.
  if (dib.size() < header + (colourRow + maskRow) * h) return false;

  picture.rgb.resize(w * h * 3);
  picture.transparent.resize(w * h);
  if (bits == 32) picture.alpha.resize(w * h);
  const unsigned char* colour = &dib[header];
  const unsigned char* mask = colour + colourRow * h;
  for (int y = 0; y < h; ++y) {
    // Stored rows run bottom first, so output row y reads stored row h - 1 - y.
    const unsigned char* row = colour + colourRow * (h - 1 - y);
    const unsigned char* maskBits = mask + maskRow * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = row + x * bits / 8;
      unsigned char* q = &picture.rgb[(y * w + x) * 3];
      // The DIB holds blue, green, red; they are swapped into RGB order.
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
      if (bits == 32) picture.alpha[y * w + x] = p[3];
      // Mask bits run from the high bit: x 9 reads byte 1, bit 0x40. A set bit means transparent.
      picture.transparent[y * w + x] = (maskBits[x / 8] & (0x80 >> (x % 8))) != 0;
    }
  }
  return true;
}

}  // namespace

std::vector<IconPicture> IconGroup(const LoadedProgram& program, int id) {
  const std::vector<unsigned char> group = program.Bytes(RT_GROUP_ICON, id);
  // The group header is 6 bytes, with the image count at offset 4; each entry after it takes 14
  // bytes.
  if (group.size() < 6) return {};
  const unsigned count = Read16(&group[4]);
  if (group.size() < 6 + 14 * count) return {};

  std::vector<IconPicture> pictures;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* entry = &group[6 + 14 * i];
    IconPicture picture;
    // A width or height byte of 0 stands for 256.
    picture.width = entry[0] ? entry[0] : 256;
    picture.height = entry[1] ? entry[1] : 256;
    picture.bitsPerPixel = static_cast<int>(Read16(entry + 6));
    // The image's resource id sits at offset 12 of its entry. If any one image fails, the whole
    // group comes back empty.
    if (!DecodeDib(program.Bytes(RT_ICON, static_cast<int>(Read16(entry + 12))), picture))
      return {};
    pictures.push_back(picture);
  }
  return pictures;
}
