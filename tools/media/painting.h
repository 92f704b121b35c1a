#pragma once
// Our own painting for the generated media: deterministic noise, painted
// backdrops, icons composed with light and shadow, and the conversion of
// the painted pictures into the bitmaps the client loads.
#include <cstdint>
#include <memory>
#include <string>

#include <QColor>
#include <QImage>
#include <QRectF>

class CDIB;
class QPainter;

namespace qvmedia::paint {

std::uint32_t Hash(std::uint32_t h, std::uint32_t v);
std::uint32_t HashText(std::uint32_t h, const std::string& text);
inline constexpr std::uint32_t kSeed = 2166136261u;

// White noise in [0, 1) of an integer point.
float White(int x, int y, std::uint32_t seed);
// Smooth value noise in [0, 1); with a period > 0 it repeats every period
// units along both axes.
float Noise(float x, float y, std::uint32_t seed, int period = 0);
// Several octaves of noise, each twice as fine; in [0, 1).
float Fbm(float x, float y, std::uint32_t seed, int octaves, int period = 0);

QColor Mix(QColor a, QColor b, float t);
QColor Scale(QColor c, float k); // k < 1 darker, > 1 lighter (clamped)

// A blank picture to paint on: premultiplied ARGB, transparent.
QImage Canvas(int w, int h);

// A painted backdrop over the whole picture: a vertical gradient of the two
// colours, cloudy texture, a light behind the centre point and darkened
// edges, with fine grain.
struct SBackdrop {
    QColor top, bottom;
    float cloud = 0.25f;   // strength of the cloudy texture
    float light = 0.35f;   // strength of the light
    float vignette = 0.4f; // darkening of the edges
    float grain = 6.f;     // +- of the per-channel grain, in 8-bit units
    float lightX = 0.5f, lightY = 0.42f;
    std::uint32_t seed = 1;
};
void PaintBackdrop(QImage& image, const SBackdrop& b);

// An icon of the set in the box: a soft shadow under it, the fill with a
// light from the top-left and a thin dark outline.
void DrawIcon(QPainter& p, const std::string& name, const QRectF& box, QColor fill,
              bool shadow = true);
// The icon's plain silhouette in one colour, for masks and outlines.
QImage IconImage(const std::string& name, int size, QColor colour);
// Shades a painted silhouette: lighter at its top-left, darker at its bottom.
void ShadeFromTopLeft(QImage& image, float strength);

// The picture as a 24-bit bitmap in the colours the 16-bit screen shows
// exactly; in full colour for a picture the screen shows at its own depth
// (the board, the buttons), which then keeps every shade it was painted with.
std::unique_ptr<CDIB> ToDib(const QImage& image, bool fullColour = false);
// A keyed picture: pixels less than half covered take the key colour
// (magenta), the rest are made opaque and kept off anything the 16-bit
// screen would read as the key; the top-left pixel is the key.
std::unique_ptr<CDIB> ToKeyedDib(const QImage& image);
// An opaque pixel's colour, moved off the key's 16-bit value.
QRgb OffKey(QRgb c);

} // namespace qvmedia::paint
