// Writes Windows .ico files from top-down RGBA pictures (host side of the build).
#pragma once

#include <string>
#include <vector>

struct IconImage {
  int size = 0;                     // square: width and height
  int bitsPerPixel = 32;            // 32 (colour carries alpha) or 24 (transparency by mask)
  std::vector<unsigned char> rgba;  // size * size * 4, rows top to bottom
};

// Returns false when the file cannot be written.
bool WriteIconFile(const std::string& path, const std::vector<IconImage>& images);
