#pragma once
// A list of images of one size, as list views, tool bars, combo boxes and
// tabs show them. Its stream form is ours: a magic number, a version, the
// image size and flags, the count, then all images side by side as one
// packed 32-bit bitmap (rows bottom-up). Every size and count is checked
// against fixed limits and against the bytes left before anything is made.
#include <QImage>
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"

namespace XQ {
class CArchive;
}

class CImageList {
public:
    // A new list of that image size with n blank images (initial and
    // growth sizes are accepted for form; the list grows as needed).
    bool Create(int cx, int cy, std::uint32_t flags, int initial, int grow);
    // The list exists (has been created or read).
    bool HasHandle() const { return m_created; }
    void DeleteImageList();

    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // Grows with blank images or drops images at the end.
    bool SetImageCount(int n);
    CSize GetImageSize() const { return m_size; }
    std::uint32_t Flags() const { return m_flags; }
    // The picture in place of image i (cut or padded to the image size).
    bool Replace(int i, const QImage& picture);
    // Appends a picture; its position, or -1.
    int Add(const QImage& picture);
    // Image i as an opaque 32-bit image; a null image outside the list.
    const QImage& GetImage(int i) const;

    // Stream form; Read answers false for a damaged stream and leaves the
    // list without a handle.
    void Write(XQ::CArchive& ar) const;
    bool Read(XQ::CArchive& ar);

    static constexpr std::uint32_t kMagic = 0x4C495651; // "QVIL"
    static constexpr std::uint16_t kVersion = 1;
    static constexpr int kMaxSide = 1024;
    static constexpr int kMaxCount = 65536;

private:
    QImage Blank() const;
    QImage Fit(const QImage& picture) const;

    bool m_created = false;
    CSize m_size;
    std::uint32_t m_flags = 0;
    std::vector<QImage> m_images;
};
