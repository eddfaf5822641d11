// Reads the resources of a built program, loaded as an image resource file only (nothing of
// it runs), in US English, the only language the programs carry.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The built programs; their paths come from the build.
struct Program {
  const char* name;
  const wchar_t* path;
};

const Program& GalvaneProgram();
const Program& TessmontProgram();

class LoadedProgram {
 public:
  explicit LoadedProgram(const wchar_t* path);
  ~LoadedProgram();
  LoadedProgram(const LoadedProgram&) = delete;
  LoadedProgram& operator=(const LoadedProgram&) = delete;

  HMODULE module() const { return module_; }

  // The raw bytes of a resource in language 1033; empty when there is none.
  std::vector<unsigned char> Bytes(const wchar_t* type, int id) const;

 private:
  HMODULE module_;
};

// One image of an icon group, decoded from its stored DIB.
struct IconPicture {
  int width = 0, height = 0, bitsPerPixel = 0;  // from the group entry
  int dibWidth = 0, dibHeight = 0, dibBits = 0;  // from the image's own header
  std::vector<unsigned char> rgb;                // rows top to bottom, 3 bytes a pixel
  std::vector<unsigned char> alpha;              // 32-bit images only; top to bottom
  std::vector<bool> transparent;                 // the 1-bit mask, top to bottom

  bool Opaque(int x, int y) const { return !transparent[y * width + x]; }
  const unsigned char* Pixel(int x, int y) const { return &rgb[(y * width + x) * 3]; }
};

// The images of icon group `id`, in the group's order; empty when the group is missing.
std::vector<IconPicture> IconGroup(const LoadedProgram& program, int id);
