/*
 * Keeps equally sized 32-bit images in a vector and saves or loads them as one wide bitmap.
 * Pictures come in through Fit, which cuts or pads them to the list's size, so Write can walk all
 * images with the same row and column counts. Create must succeed before the list takes images;
 * Read calls it itself once its checks have passed, then fills blank images from the stream.
 */
#include "graphics/image_list.h"

#include <cstring>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "graphics/dib_header.h"

namespace {
// GetImage returns a reference, so an index outside the list needs a lasting null image to refer
// to.
const QImage g_null;
}

bool CImageList::Create(int cx, int cy, std::uint32_t flags, int initial, int grow) {
    if (cx < 0 || cy < 0 || cx > kMaxSide || cy > kMaxSide) return false;
    m_created = true;
    m_size = CSize(cx, cy);
    m_flags = flags;
    m_images.clear();
    return true;
}

void CImageList::DeleteImageList() {
    m_created = false;
    m_images.clear();
    m_size = CSize();
}

QImage CImageList::Blank() const {
    QImage image(m_size.cx, m_size.cy, QImage::Format_RGB32);
    image.fill(0u);
    return image;
}

// Copies the picture's pixels (as 32-bit words) into a blank image of the
// list's size, from the top-left corner.
QImage CImageList::Fit(const QImage& picture) const {
    QImage cell = Blank();
    if (picture.isNull()) return cell;
    QImage source =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : QImage();
    // A 16 by 16 picture in a 32 by 32 list fills the top-left quarter and leaves the rest black;
    // a larger one loses its right and bottom edges.
    const int w = std::min(m_size.cx, picture.width());
    const int h = std::min(m_size.cy, picture.height());
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(cell.scanLine(y));
        if (!source.isNull()) {
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            // Alpha is overwritten, not blended: a transparent pixel keeps its colour bytes and
            // turns opaque.
            for (int x = 0; x < w; ++x) out[x] = 0xFF000000u | in[x];
        } else {
            for (int x = 0; x < w; ++x) out[x] = 0xFF000000u | picture.pixel(x, y);
        }
    }
    return cell;
}

bool CImageList::SetImageCount(int n) {
    if (!m_created || n < 0 || n > kMaxCount) return false;
    const std::size_t old = m_images.size();
    m_images.resize(static_cast<std::size_t>(n));
    // resize adds null images, which have no rows for Write to read, so the new places get blank
    // ones: going from 3 to 5 fills 3 and 4.
    for (std::size_t i = old; i < m_images.size(); ++i) m_images[i] = Blank();
    return true;
}

bool CImageList::Replace(int i, const QImage& picture) {
    if (!m_created || i < 0 || i >= GetImageCount()) return false;
    m_images[i] = Fit(picture);
    return true;
}

int CImageList::Add(const QImage& picture) {
    if (!m_created || GetImageCount() >= kMaxCount) return -1;
    m_images.push_back(Fit(picture));
    return GetImageCount() - 1;
}

const QImage& CImageList::GetImage(int i) const {
    return i >= 0 && i < GetImageCount() ? m_images[i] : g_null;
}

void CImageList::Write(XQ::CArchive& ar) const {
    const int n = GetImageCount();
    // These fields take 4 + 2 + 4 * 4 = 22 bytes, the figure Read tests for, and must keep the
    // order in which Read takes them.
    ar.WriteUInt(kMagic);
    ar.WriteWord(kVersion);
    ar.WriteInt(m_size.cx);
    ar.WriteInt(m_size.cy);
    ar.WriteUInt(m_flags);
    ar.WriteUInt(static_cast<std::uint32_t>(n));
    // One strip: image i occupies columns i * cx .. (i + 1) * cx - 1.
    SDibHeader h{};
    InitDibHeader(h, 32);
    const std::int32_t width = m_size.cx * n;
    SetDibHeaderSize(h, width, m_size.cy,
                     static_cast<std::uint32_t>(std::int64_t(width) * m_size.cy * 4));
    ar.WriteBytes(&h, sizeof h);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    for (int y = m_size.cy - 1; y >= 0; --y) {
        for (int i = 0; i < n; ++i) {
            const auto* in = reinterpret_cast<const QRgb*>(m_images[i].constScanLine(y));
            for (int x = 0; x < m_size.cx; ++x) {
                // With cx 16, column 3 of image 2 is strip pixel 35, at byte 140.
                std::uint8_t* p = &row[(std::size_t(i) * m_size.cx + x) * 4];
                p[0] = qBlue(in[x]);
                p[1] = qGreen(in[x]);
                p[2] = qRed(in[x]);
                p[3] = 0;
            }
        }
        ar.WriteBytes(row.data(), row.size());
    }
}

bool CImageList::Read(XQ::CArchive& ar) {
    // Dropping the old list first means that each early return below leaves no handle.
    DeleteImageList();
    if (ar.Remaining() < 22 + kDibHeaderBytes) return false;
    if (ar.ReadUInt() != kMagic || ar.ReadWord() != kVersion) return false;
    const std::int32_t cx = ar.ReadInt();
    const std::int32_t cy = ar.ReadInt();
    const std::uint32_t flags = ar.ReadUInt();
    const std::uint32_t n = ar.ReadUInt();
    if (cx < 0 || cy < 0 || cx > kMaxSide || cy > kMaxSide || n > std::uint32_t(kMaxCount))
        return false;
    SDibHeader h{};
    ar.ReadBytes(&h, sizeof h);
    // The sum needs 64 bits: the limits allow 1024 * 65536 * 1024 * 4 = 2^38 bytes.
    const std::int64_t width = std::int64_t(cx) * n;
    const std::int64_t bytes = width * cy * 4;
    if (h.biSize != kDibHeaderBytes || h.biWidth != width || h.biHeight != cy ||
        h.biBitCount != 32 || h.biCompression != kDibPlainRows || h.biPlanes != 1)
        return false;
    // Counts against the bytes left, before anything is allocated.
    if (bytes > static_cast<std::int64_t>(ar.Remaining())) return false;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bytes));
    ar.ReadBytes(pixels.data(), pixels.size());
    // Create leaves the list empty, and its limits were tested above, so SetImageCount then makes
    // n blank images to fill.
    Create(cx, cy, flags, 0, 4);
    SetImageCount(static_cast<int>(n));
    for (std::uint32_t i = 0; i < n; ++i)
        for (int y = 0; y < cy; ++y) {
            // Rows are stored bottom first: with cy 16, y 0 comes from stored row 15.
            const std::uint8_t* row = &pixels[std::size_t(cy - 1 - y) * width * 4];
            auto* out = reinterpret_cast<QRgb*>(m_images[i].scanLine(y));
            for (int x = 0; x < cx; ++x) {
                const std::uint8_t* p = row + (std::size_t(i) * cx + x) * 4;
                out[x] = qRgb(p[2], p[1], p[0]);
            }
        }
    return true;
}
