// IupImageRGBA: a copy of the caller's pixels; made into an icon when a dialog names it.
#include <vector>

#include "native.h"

namespace iup {

HICON ImageIcon(Ihandle* image) {
    if (!IsAlive(image) || image->kind != ElementKind::Image) return nullptr;
    // The icon is built once and kept on the image; later calls return the same handle.
    if (image->icon) return image->icon;
    int width = image->imageWidth, height = image->imageHeight;

    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = width;
    header.bV5Height = -height;  // rows top to bottom, as the pixels come
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                     nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!color) return nullptr;
    auto* out = static_cast<unsigned char*>(bits);
    const unsigned char* in = image->pixels.data();
    // The caller's pixels are R,G,B,A, and the masks above place red in bits 16 to 23 of a
    // little-endian pixel. Each pixel is therefore written as B,G,R,A.
    for (int i = 0; i < width * height; ++i) {
        out[4 * i + 0] = in[4 * i + 2];
        out[4 * i + 1] = in[4 * i + 1];
        out[4 * i + 2] = in[4 * i + 0];
        out[4 * i + 3] = in[4 * i + 3];
    }
    // The alpha channel decides transparency; the mask only has to exist.
    std::vector<unsigned char> opaque(static_cast<size_t>((width + 15) / 16) * 2 * height, 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, opaque.data());
    ICONINFO info{TRUE, 0, 0, mask, color};
    image->icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps into the icon, so they are freed here.
    DeleteObject(mask);
    DeleteObject(color);
    return image->icon;
}

}  // namespace iup

extern "C" Ihandle* IupImageRGBA(int width, int height, const unsigned char* pixels) {
    // A non-positive size or null pixels gives null and creates no element.
    if (width <= 0 || height <= 0 || !pixels) return nullptr;
    Ihandle* image = iup::CreateElement(iup::ElementKind::Image);
    image->imageWidth = width;
    image->imageHeight = height;
    // The copy takes width * height * 4 bytes, computed in size_t from the first operand on.
    image->pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    return image;
}
