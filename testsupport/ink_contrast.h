#pragma once
// How well a text reads on a grabbed picture: the text is drawn in a known
// ink, so its pixels are those near that colour, and its ground is what the
// rest of the area shows. The measure is the contrast ratio of relative
// luminances that accessibility guidelines use (4.5 for body text).
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qvtest {

inline double RelativeLuminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

inline double ContrastRatio(QRgb a, QRgb b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct SInkReading {
    int inkPixels = 0;    // pixels of the area near the ink
    double contrast = 1;  // of the ink against the median of the other pixels
};

// Reads the text of `ink` in `area` of `shot`.
inline SInkReading ReadInk(const QImage& shot, const QRect& area, QColor ink, int near = 40) {
    SInkReading out;
    const QRgb i = ink.rgb();
    std::vector<QRgb> ground;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            const int d = std::abs(qRed(p) - qRed(i)) + std::abs(qGreen(p) - qGreen(i)) +
                          std::abs(qBlue(p) - qBlue(i));
            if (d <= near)
                ++out.inkPixels;
            else
                ground.push_back(p);
        }
    if (ground.empty()) return out;
    std::nth_element(ground.begin(), ground.begin() + ground.size() / 2, ground.end(),
                     [](QRgb a, QRgb b) { return RelativeLuminance(a) < RelativeLuminance(b); });
    out.contrast = ContrastRatio(i, ground[ground.size() / 2]);
    return out;
}

} // namespace qvtest
