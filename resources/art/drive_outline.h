// The tray's state icons: the outline of a drive seen from the front, a wide box under a lid
// that narrows towards its top edge, with a small round light at the right of the box's face.
// Icon 103 draws it green (filter on), icon 104 red (filter off).
#pragma once

#include <algorithm>
#include <cmath>

namespace art {

constexpr unsigned char kFilterEnabledColour[3] = {0, 204, 0};
constexpr unsigned char kFilterDisabledColour[3] = {255, 0, 0};

// The sizes each state icon carries, largest first, and the line width at each.
constexpr int kDriveIconSizes[2] = {64, 32};
constexpr int DriveLineWidth(int size) { return size / 16; }

namespace detail {

struct Point {
  double x, y;
};

// Distance of p from the line through a and b, positive on the side that is inside for a
// polygon listed clockwise on screen (y grows downwards).
inline double SideDistance(Point a, Point b, Point p) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return ((p.y - a.y) * dx - (p.x - a.x) * dy) / std::sqrt(dx * dx + dy * dy);
}

// True when p lies inside the convex polygon (listed clockwise on screen) no further than
// `width` from its border: a stroke drawn on the inside of the outline, so a straight edge
// comes out exactly `width` pixels thick. The edge from corner `openEdge` to the next one
// bounds the polygon but is not stroked.
template <int N>
bool OnInnerStroke(const Point (&polygon)[N], Point p, double width, int openEdge = -1) {
  double nearest = 1e9;
  for (int i = 0; i < N; ++i) {
    double d = SideDistance(polygon[i], polygon[(i + 1) % N], p);
    if (d < 0) return false;
    if (i != openEdge) nearest = std::min(nearest, d);
  }
  return nearest < width;
}

}  // namespace detail

// Whether the pixel (x, y) of the size x size image belongs to the drawing; all others are
// transparent. The drawing spans the middle half of the height and about 4/5 of the width.
inline bool DriveOutlineCovers(int size, int x, int y) {
  using detail::Point;
  const double s = size, w = DriveLineWidth(size);
  const double left = s * 3 / 32, right = s - left;
  const double top = s / 4, bottom = s * 3 / 4;
  const double boxTop = top + s * 12 / 64;
  const double lidInset = s / 8;
  const Point centre{x + 0.5, y + 0.5};

  const Point box[4] = {{left, boxTop}, {right, boxTop}, {right, bottom}, {left, bottom}};
  const Point lid[4] = {{left + lidInset, top}, {right - lidInset, top}, {right, boxTop}, {left, boxTop}};
  // The lid stands on the box's top line, which it shares rather than doubling it.
  if (detail::OnInnerStroke(box, centre, w) || detail::OnInnerStroke(lid, centre, w, 2)) return true;

  // The light: a small disc centred on a pixel corner so it comes out symmetric.
  const Point light{right - s * 10 / 64, (boxTop + bottom) / 2};
  const double radius = s / 20;
  return std::hypot(centre.x - light.x, centre.y - light.y) <= radius;
}

}  // namespace art
