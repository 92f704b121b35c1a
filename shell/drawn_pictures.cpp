/*
 * Finds a small picture inside a larger grab by comparing exact pixel colours at every candidate
 * corner. CMatcher holds both images as RGB32, leaves out the key colour and tests a sparse sample
 * before the full set of pixels. ForEachPlace scans the corners and passes hits to a callback,
 * from which FindAllDrawn gathers separate places and FindDrawnPicture keeps the best one. Since
 * no colour tolerance is applied, a picture should first go through ScreenColours.
 */
#include "shell/drawn_pictures.h"

#include <QWidget>

#include <algorithm>

#include "graphics/dib.h"
#include "graphics/image_dc.h"

namespace {

struct SPixel {
    int x, y;
    QRgb rgb;
};

// The ranges accept 0xF800F8, which full magenta becomes when 5-bit channels are widened by a
// plain shift, as well as 0xFF00FF.
bool IsKey(QRgb rgb) {
    return qRed(rgb) >= 0xF8 && qGreen(rgb) <= 0x07 && qBlue(rgb) >= 0xF8;
}

// The picture's pixels that are not its key colour.
std::vector<SPixel> ShowingPixels(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<SPixel> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (!IsKey(row[x])) pixels.push_back({x, y, row[x] & 0xFFFFFFu});
    }
    return pixels;
}

class CMatcher {
public:
    CMatcher(const QImage& shown, const QImage& picture, const QRect& area)
        : m_shown(shown.convertToFormat(QImage::Format_RGB32)), m_pixels(ShowingPixels(picture)),
          m_area(area & m_shown.rect()) {
        // A few pixels spread over the picture reject most places at once.
        const std::size_t step = std::max<std::size_t>(1, m_pixels.size() / 48);
        // 4800 pixels give a step of 100 and 48 samples; a picture with fewer than 96 pixels is
        // sampled whole.
        for (std::size_t i = 0; i < m_pixels.size(); i += step) m_sample.push_back(m_pixels[i]);
    }
    // Must be asked before ShareAt, which divides by the number of pixels.
    bool Empty() const { return m_pixels.empty() || m_area.isEmpty(); }

    // The share of the picture that shows at top-left (x0, y0); 0 when it
    // is below `least`.
    double ShareAt(int x0, int y0, double least) const {
        // The sample may miss 25 points more than the full test, so an unlucky spread does not
        // reject a good place: with `least` 0.75, 24 of 48 samples may differ, but only 250 of
        // 1000 pixels.
        const double lax = std::min(1.0, (1.0 - least) + 0.25);
        const auto sampleMisses = static_cast<std::size_t>(lax * static_cast<double>(m_sample.size()));
        if (Misses(m_sample, x0, y0, sampleMisses) > sampleMisses) return 0;
        const auto allowed =
            static_cast<std::size_t>((1.0 - least) * static_cast<double>(m_pixels.size()));
        const std::size_t misses = Misses(m_pixels, x0, y0, allowed);
        if (misses > allowed) return 0;
        return 1.0 - static_cast<double>(misses) / static_cast<double>(m_pixels.size());
    }
    const QRect& Area() const { return m_area; }

private:
    // Stops once `limit` is passed, so a result above it only means "too many". Pixels outside the
    // area count as misses, and that test must come before the row is read, as it keeps x and y
    // inside the grab.
    std::size_t Misses(const std::vector<SPixel>& pixels, int x0, int y0, std::size_t limit) const {
        std::size_t misses = 0;
        for (const SPixel& p : pixels) {
            const int x = x0 + p.x, y = y0 + p.y;
            const bool same =
                m_area.contains(x, y) &&
                (reinterpret_cast<const QRgb*>(m_shown.constScanLine(y))[x] & 0xFFFFFFu) == p.rgb;
            if (!same && ++misses > limit) break;
        }
        return misses;
    }

    // Must stay declared before m_area, whose initialiser reads its rectangle.
    QImage m_shown;
    std::vector<SPixel> m_pixels, m_sample;
    QRect m_area;
};

} // namespace

QImage GrabWindow(QWidget* window) {
    return window ? window->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage ScreenColours(CDIB* picture) {
    if (!picture || picture->IsEmpty()) return QImage();
    CDIB copy;
    if (picture->GetBitCount() == 16 || !copy.CopyFrom(picture, CSize(), 16))
        return DibToQImage(*picture);
    return DibToQImage(copy);
}

namespace {

// Tries every top-left corner from which the picture could show with the
// share `least()` asks for now, the picture standing over the area's edge
// by what that share allows; `take` gets each place that shows enough.
template <class Least, class Take>
void ForEachPlace(const QImage& shown, const QImage& picture, const QRect& area, Least least,
                  Take take) {
    CMatcher matcher(shown, picture, area);
    if (matcher.Empty()) return;
    const int w = picture.width(), h = picture.height();
    // Read once, so the scanned range stays fixed even when `least` rises during the search. With
    // 0.75 and a width of 40, the picture may stand 10 columns over either side.
    const double lowest = least();
    const int overX = static_cast<int>((1.0 - lowest) * w);
    const int overY = static_cast<int>((1.0 - lowest) * h);
    const QRect& in = matcher.Area();
    for (int y = in.top() - overY; y <= in.bottom() + 1 - h + overY; ++y)
        for (int x = in.left() - overX; x <= in.right() + 1 - w + overX; ++x)
            if (const double share = matcher.ShareAt(x, y, least()); share > 0)
                take(SDrawnPicture{QRect(x, y, w, h), share});
}

} // namespace

std::vector<SDrawnPicture> FindAllDrawn(const QImage& shown, const QImage& picture,
                                        const QRect& area, double least) {
    std::vector<SDrawnPicture> found;
    ForEachPlace(shown, picture, area, [least] { return least; },
                 [&](const SDrawnPicture& f) { found.push_back(f); });
    // Best first, so near hits around a true place fall to the better one they overlap; equal
    // shares keep their scan order, top to bottom and then left to right.
    std::stable_sort(found.begin(), found.end(), [](const SDrawnPicture& a, const SDrawnPicture& b) {
        return a.share > b.share;
    });
    std::vector<SDrawnPicture> apart;
    for (const SDrawnPicture& f : found)
        if (std::none_of(apart.begin(), apart.end(),
                         [&](const SDrawnPicture& a) { return a.at.intersects(f.at); }))
            apart.push_back(f);
    return apart;
}

std::optional<SDrawnPicture> FindDrawnPicture(const QImage& shown, const QImage& picture,
                                              const QRect& area, double least) {
    std::optional<SDrawnPicture> best;
    // Once a place is found, only a better one is looked for.
    ForEachPlace(shown, picture, area, [&] { return best ? best->share : least; },
                 [&](const SDrawnPicture& f) {
                     // A place equal to the best still passes ShareAt, so the strict comparison
                     // keeps the first of equals.
                     if (!best || f.share > best->share) best = f;
                 });
    return best;
}
