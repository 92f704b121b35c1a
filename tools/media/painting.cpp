#include "tools/media/painting.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// std::lround clamped to a channel, without the library call: the
// fraction of a value below 255 is exact, and halves round up.
int Clamp255(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 255.f) return 255;
    const int i = static_cast<int>(v);
    return v - static_cast<float>(i) >= 0.5f ? i + 1 : i;
}

// std::floor to an int, for values an int holds.
int FloorInt(float v) {
    const int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

float WhiteAt(int x, int y, std::uint32_t seed) {
    return Lattice(x, y, seed ^ 0xA511E9B3u);
}

float NoiseAt(float x, float y, std::uint32_t seed, int period) {
    const int x0 = FloorInt(x), y0 = FloorInt(y);
    const float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
    const int xa = Wrap(x0, period), xb = Wrap(x0 + 1, period);
    const int ya = Wrap(y0, period), yb = Wrap(y0 + 1, period);
    // Neighbouring pixels fall in one cell: the corners of the last cell of
    // each seed are kept, by the seed's low bits, so that the octaves of
    // one picture and the pictures painted side by side keep theirs.
    struct SCell {
        bool made = false;
        std::uint32_t seed = 0;
        int xa = 0, xb = 0, ya = 0, yb = 0;
        float a = 0, b = 0, c = 0, d = 0;
    };
    thread_local SCell cells[16];
    SCell& cell = cells[seed & 15u];
    if (!cell.made || cell.seed != seed || cell.xa != xa || cell.xb != xb || cell.ya != ya ||
        cell.yb != yb) {
        cell.made = true;
        cell.seed = seed;
        cell.xa = xa, cell.xb = xb, cell.ya = ya, cell.yb = yb;
        cell.a = Lattice(xa, ya, seed), cell.b = Lattice(xb, ya, seed);
        cell.c = Lattice(xa, yb, seed), cell.d = Lattice(xb, yb, seed);
    }
    const float a = cell.a, b = cell.b, c = cell.c, d = cell.d;
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

} // namespace

float White(int x, int y, std::uint32_t seed) {
    return WhiteAt(x, y, seed);
}

float Noise(float x, float y, std::uint32_t seed, int period) {
    return NoiseAt(x, y, seed, period);
}

float Fbm(float x, float y, std::uint32_t seed, int octaves, int period) {
    float sum = 0.f, amp = 0.5f, total = 0.f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * NoiseAt(x, y, seed + 101u * static_cast<std::uint32_t>(o), period);
        total += amp;
        x *= 2.f;
        y *= 2.f;
        if (period > 0) period *= 2;
        amp *= 0.5f;
    }
    return sum / total;
}

namespace {

// Fbm(x / step, y / step, seed, octaves) over every pixel of a picture,
// worked out a row at a time: the cell and smoothed fraction of each column
// are found once, and each octave's noise along the upper and lower edge of
// a row of cells only when the row of cells changes. Every value is summed
// exactly as Fbm sums it.
class CFbmRows {
public:
    CFbmRows(int width, float step, std::uint32_t seed, int octaves)
        : m_width(static_cast<std::size_t>(std::max(width, 0))), m_step(step), m_octaves(octaves),
          m_values(m_width) {
        for (int o = 0; o < octaves; ++o) {
            SOctave& oct = m_octave[o];
            oct.seed = seed + 101u * static_cast<std::uint32_t>(o);
            oct.cell.resize(m_width);
            oct.fraction.resize(m_width);
            oct.top.resize(m_width);
            oct.bottom.resize(m_width);
            int last = 0;
            for (std::size_t x = 0; x < m_width; ++x) {
                const float at = Octave(static_cast<float>(x) / step, o);
                const int x0 = FloorInt(at);
                oct.cell[x] = x0;
                oct.fraction[x] = Smooth(at - static_cast<float>(x0));
                last = std::max(last, x0);
            }
            oct.upper.resize(static_cast<std::size_t>(last) + 2);
            oct.lower.resize(static_cast<std::size_t>(last) + 2);
        }
    }

    // Works out the values of row y.
    void Row(int y) {
        std::fill(m_values.begin(), m_values.end(), 0.f);
        float amp = 0.5f, total = 0.f;
        for (int o = 0; o < m_octaves; ++o) {
            SOctave& oct = m_octave[o];
            const float at = Octave(static_cast<float>(y) / m_step, o);
            const int y0 = FloorInt(at);
            const float fy = Smooth(at - static_cast<float>(y0));
            if (!oct.made || y0 != oct.rowCell) NewCellRow(oct, y0);
            for (std::size_t x = 0; x < m_width; ++x)
                m_values[x] += amp * (oct.top[x] + (oct.bottom[x] - oct.top[x]) * fy);
            total += amp;
            amp *= 0.5f;
        }
        for (float& v : m_values) v /= total;
    }

    float At(int x) const { return m_values[static_cast<std::size_t>(x)]; }

private:
    struct SOctave {
        std::uint32_t seed = 0;
        std::vector<int> cell;
        std::vector<float> fraction;
        std::vector<float> upper, lower; // the lattice along the cells' edges
        std::vector<float> top, bottom;  // the noise along them, a column each
        bool made = false;
        int rowCell = 0;
    };

    // The coordinate of octave o, doubled o times as Fbm doubles it.
    static float Octave(float v, int o) {
        for (int i = 0; i < o; ++i) v *= 2.f;
        return v;
    }

    // The next row of cells starts at the last one's lower edge.
    void NewCellRow(SOctave& oct, int y0) {
        const bool below = oct.made && y0 == oct.rowCell + 1;
        if (below) {
            std::swap(oct.upper, oct.lower);
            std::swap(oct.top, oct.bottom);
        }
        for (std::size_t i = 0; i < oct.upper.size(); ++i) {
            if (!below) oct.upper[i] = Lattice(static_cast<int>(i), y0, oct.seed);
            oct.lower[i] = Lattice(static_cast<int>(i), y0 + 1, oct.seed);
        }
        for (std::size_t x = 0; x < m_width; ++x) {
            const std::size_t i = static_cast<std::size_t>(oct.cell[x]);
            const float fx = oct.fraction[x];
            if (!below) oct.top[x] = oct.upper[i] + (oct.upper[i + 1] - oct.upper[i]) * fx;
            oct.bottom[x] = oct.lower[i] + (oct.lower[i + 1] - oct.lower[i]) * fx;
        }
        oct.made = true;
        oct.rowCell = y0;
    }

    std::size_t m_width;
    float m_step;
    int m_octaves;
    std::vector<float> m_values;
    SOctave m_octave[4];
};

} // namespace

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
    // The edge's power of each column and row, worked out once: the pixel
    // takes the one of the larger distance, as the power of the larger.
    std::vector<float> powerX(static_cast<std::size_t>(std::max(w, 0)));
    std::vector<float> powerY(static_cast<std::size_t>(std::max(h, 0)));
    for (int x = 0; x < w; ++x)
        powerX[static_cast<std::size_t>(x)] =
            std::pow(std::abs(2.f * x / std::max(1, w - 1) - 1.f), 4.f);
    for (int y = 0; y < h; ++y)
        powerY[static_cast<std::size_t>(y)] =
            std::pow(std::abs(2.f * y / std::max(1, h - 1) - 1.f), 4.f);
    CFbmRows clouds(w, 48.f, b.seed, 4), fines(w, 9.f, b.seed + 7u, 2);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        clouds.Row(y);
        fines.Row(y);
        const float t = h > 1 ? float(y) / float(h - 1) : 0.f;
        const float base[3] = {b.top.red() + (b.bottom.red() - b.top.red()) * t,
                               b.top.green() + (b.bottom.green() - b.top.green()) * t,
                               b.top.blue() + (b.bottom.blue() - b.top.blue()) * t};
        for (int x = 0; x < w; ++x) {
            const float cloud = clouds.At(x) - 0.5f;
            const float fine = fines.At(x) - 0.5f;
            const float dx = (x - lx) / reach, dy = (y - ly) / reach;
            const float light = std::max(0.f, 1.f - (dx * dx + dy * dy));
            const float ex = 2.f * x / std::max(1, w - 1) - 1.f, ey = 2.f * y / std::max(1, h - 1) - 1.f;
            const float power = std::abs(ex) < std::abs(ey) ? powerY[static_cast<std::size_t>(y)]
                                                            : powerX[static_cast<std::size_t>(x)];
            const float edge = power * 0.6f + (ex * ex + ey * ey) * 0.2f;
            const float k = (1.f + b.cloud * 1.6f * cloud + 0.25f * b.cloud * fine) *
                            (1.f + b.light * light * light) * (1.f - b.vignette * std::min(1.f, edge));
            int c[3];
            for (int i = 0; i < 3; ++i) {
                const float grain = (WhiteAt(x, y, b.seed + 31u * i) - 0.5f) * 2.f * b.grain;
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
