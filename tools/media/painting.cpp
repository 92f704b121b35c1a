#include "tools/media/painting.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "graphics/dib.h"
#include "graphics/dib_header.h"
#include "graphics/pixel_traits.h"
#include "tools/media/icon_set.h"

namespace qvmedia::paint {

std::uint32_t Hash(std::uint32_t h, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 16777619u;
    }
    return h;
}

std::uint32_t HashText(std::uint32_t h, const std::string& text) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

namespace {

std::uint32_t Mix32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Lattice(int x, int y, std::uint32_t seed) {
    const std::uint32_t h = Mix32(static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                                  Mix32(static_cast<std::uint32_t>(y) * 0x85EBCA77u ^ seed));
    return static_cast<float>(h >> 8) / 16777216.f;
}

int Wrap(int v, int period) {
    if (period <= 0) return v;
    v %= period;
    return v < 0 ? v + period : v;
}

float Smooth(float t) { return t * t * (3.f - 2.f * t); }

int Clamp255(float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

} // namespace

float White(int x, int y, std::uint32_t seed) { return Lattice(x, y, seed ^ 0xA511E9B3u); }

float Noise(float x, float y, std::uint32_t seed, int period) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
    const int xa = Wrap(x0, period), xb = Wrap(x0 + 1, period);
    const int ya = Wrap(y0, period), yb = Wrap(y0 + 1, period);
    const float a = Lattice(xa, ya, seed), b = Lattice(xb, ya, seed);
    const float c = Lattice(xa, yb, seed), d = Lattice(xb, yb, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float Fbm(float x, float y, std::uint32_t seed, int octaves, int period) {
    float sum = 0.f, amp = 0.5f, total = 0.f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(x, y, seed + 101u * static_cast<std::uint32_t>(o), period);
        total += amp;
        x *= 2.f;
        y *= 2.f;
        if (period > 0) period *= 2;
        amp *= 0.5f;
    }
    return sum / total;
}

QColor Mix(QColor a, QColor b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return QColor(Clamp255(a.red() + (b.red() - a.red()) * t),
                  Clamp255(a.green() + (b.green() - a.green()) * t),
                  Clamp255(a.blue() + (b.blue() - a.blue()) * t));
}

QColor Scale(QColor c, float k) {
    if (k <= 1.f) return QColor(Clamp255(c.red() * k), Clamp255(c.green() * k), Clamp255(c.blue() * k));
    const float t = std::min(1.f, k - 1.f);
    return Mix(c, QColor(255, 255, 255), t);
}

QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void PaintBackdrop(QImage& image, const SBackdrop& b) {
    const int w = image.width(), h = image.height();
    const float lx = b.lightX * w, ly = b.lightY * h;
    const float reach = 0.75f * std::sqrt(float(w * w + h * h)) / 2.f;
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float t = h > 1 ? float(y) / float(h - 1) : 0.f;
        const float base[3] = {b.top.red() + (b.bottom.red() - b.top.red()) * t,
                               b.top.green() + (b.bottom.green() - b.top.green()) * t,
                               b.top.blue() + (b.bottom.blue() - b.top.blue()) * t};
        for (int x = 0; x < w; ++x) {
            const float cloud = Fbm(x / 48.f, y / 48.f, b.seed, 4) - 0.5f;
            const float fine = Fbm(x / 9.f, y / 9.f, b.seed + 7u, 2) - 0.5f;
            const float dx = (x - lx) / reach, dy = (y - ly) / reach;
            const float light = std::max(0.f, 1.f - (dx * dx + dy * dy));
            const float ex = 2.f * x / std::max(1, w - 1) - 1.f, ey = 2.f * y / std::max(1, h - 1) - 1.f;
            const float edge = std::pow(std::max(std::abs(ex), std::abs(ey)), 4.f) * 0.6f +
                               (ex * ex + ey * ey) * 0.2f;
            const float k = (1.f + b.cloud * 1.6f * cloud + 0.25f * b.cloud * fine) *
                            (1.f + b.light * light * light) * (1.f - b.vignette * std::min(1.f, edge));
            int c[3];
            for (int i = 0; i < 3; ++i) {
                const float grain = (White(x, y, b.seed + 31u * i) - 0.5f) * 2.f * b.grain;
                c[i] = Clamp255(base[i] * k + grain + 40.f * b.light * light * light * light);
            }
            row[x] = qRgb(c[0], c[1], c[2]);
        }
    }
}

QImage IconImage(const std::string& name, int size, QColor colour) {
    return Icons().Render(name, size, colour);
}

void ShadeFromTopLeft(QImage& image, float strength) {
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (!a) continue;
            const float t = (float(x) / std::max(1, w) + float(y) / std::max(1, h)) / 2.f;
            const float k = 1.f + strength * (0.5f - t) * 2.f;
            row[x] = qRgba(std::min(a, Clamp255(qRed(p) * k)), std::min(a, Clamp255(qGreen(p) * k)),
                           std::min(a, Clamp255(qBlue(p) * k)), a);
        }
    }
}

void DrawIcon(QPainter& p, const std::string& name, const QRectF& box, QColor fill, bool shadow) {
    const int size = static_cast<int>(std::lround(std::min(box.width(), box.height())));
    if (size <= 0) return;
    const QPointF at(box.x() + (box.width() - size) / 2, box.y() + (box.height() - size) / 2);
    if (shadow) {
        // A soft shadow: the silhouette spread over a few offsets.
        const QImage dark = IconImage(name, size, QColor(0, 0, 0));
        p.save();
        const float spread = std::max(1.f, size / 60.f);
        for (int i = 0; i < 6; ++i) {
            const double ox = spread * (1 + i % 3), oy = spread * (1 + (i + 1) % 3);
            p.setOpacity(0.14);
            p.drawImage(at + QPointF(ox, oy + spread), dark);
        }
        p.restore();
    }
    // A thin dark outline around the fill: the silhouette drawn one pixel out.
    const QImage edge = IconImage(name, size, Scale(fill, 0.3f));
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) p.drawImage(at + QPointF(dx, dy), edge);
    QImage body = IconImage(name, size, fill);
    ShadeFromTopLeft(body, 0.35f);
    p.drawImage(at, body);
}

QRgb OffKey(QRgb c) {
    // The 16-bit screen keeps five bits a channel: (31, 0, 31) is the key.
    if ((qRed(c) >> 3) == 31 && (qGreen(c) >> 3) == 0 && (qBlue(c) >> 3) == 31)
        return qRgb(qRed(c), 16, qBlue(c));
    return c;
}

namespace {

std::unique_ptr<CDIB> Dib24(int w, int h) {
    auto dib = std::make_unique<CDIB>();
    dib->Create(CSize(w, h), 24);
    return dib;
}

// Channels are kept to values the 16-bit screen shows exactly (five bits
// widened), so a picture drawn through a 16-bit cell, tile or sprite looks
// the same as the picture itself.
std::uint8_t Exact(int v) {
    return static_cast<std::uint8_t>(pixel::Widen5(static_cast<std::uint32_t>(v) >> 3));
}

void Put(CDIB& dib, int x, int y, QRgb c, bool exact) {
    const int w = dib.GetWidth(), h = dib.GetHeight();
    std::uint8_t* p = dib.GetBits() + DibRowBytes(w, 24) * (h - 1 - y) + 3 * x;
    p[0] = exact ? Exact(qBlue(c)) : static_cast<std::uint8_t>(qBlue(c));
    p[1] = exact ? Exact(qGreen(c)) : static_cast<std::uint8_t>(qGreen(c));
    p[2] = exact ? Exact(qRed(c)) : static_cast<std::uint8_t>(qRed(c));
}

} // namespace

std::unique_ptr<CDIB> ToDib(const QImage& image, bool fullColour) {
    auto dib = Dib24(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Premultiplied pixels over black: the alpha is already applied.
            Put(*dib, x, y, qRgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x])), !fullColour);
        }
    }
    return dib;
}

std::unique_ptr<CDIB> ToKeyedDib(const QImage& image) {
    auto dib = Dib24(image.width(), image.height());
    const QRgb key = qRgb(255, 0, 255);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (a < 128 || (x == 0 && y == 0)) {
                Put(*dib, x, y, key, true);
                continue;
            }
            // Un-premultiply so the edge keeps its colour rather than a fringe.
            const int r = std::min(255, qRed(p) * 255 / a), g = std::min(255, qGreen(p) * 255 / a),
                      b = std::min(255, qBlue(p) * 255 / a);
            Put(*dib, x, y, OffKey(qRgb(r, g, b)), true);
        }
    }
    return dib;
}

} // namespace qvmedia::paint
