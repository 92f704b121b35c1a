#include "tools/media/media_art.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "tools/media/art_table.h"
#include "tools/media/icon_set.h"
#include "tools/media/painting.h"

namespace qvmedia::art {

using namespace qvmedia::paint;

namespace {

constexpr float kPi = 3.14159265f;

// std::lround clamped to a channel, without the library call: the
// fraction of a value below 255 is exact, and halves round up.
int Clamp255(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 255.f) return 255;
    const int i = static_cast<int>(v);
    return v - static_cast<float>(i) >= 0.5f ? i + 1 : i;
}

QColor Hsl(float h, float s, float l) {
    return QColor::fromHslF(std::fmod(h + 1.f, 1.f), std::clamp(s, 0.f, 1.f), std::clamp(l, 0.f, 1.f))
        .toRgb();
}

// The colour of a side: 0 red, 1 blue, 2 neutral.
QColor SideColour(int side) {
    static const QColor colours[3] = {QColor(214, 52, 40), QColor(46, 104, 220), QColor(190, 184, 170)};
    return colours[std::clamp(side, 0, 2)];
}

void SoftGlow(QPainter& p, QPointF centre, float radius, QColor colour, float strength) {
    QRadialGradient g(centre, radius);
    QColor inner = colour;
    inner.setAlphaF(std::clamp(strength, 0.f, 1.f));
    QColor outer = colour;
    outer.setAlphaF(0);
    g.setColorAt(0, inner);
    g.setColorAt(1, outer);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// The diamond of a square in a cell: top vertex (40, 50), 80 x 40.
QPainterPath DiamondPath(float inset = 0.f) {
    QPainterPath path;
    path.moveTo(40, 50 + inset);
    path.lineTo(80 - 2 * inset, 70);
    path.lineTo(40, 90 - inset);
    path.lineTo(2 * inset, 70);
    path.closeSubpath();
    return path;
}

bool InDiamond(float x, float y) {
    // Pixel centres inside the 80 x 40 diamond whose top vertex is (40, 50).
    const float dx = std::abs(x + 0.5f - 40.f) / 40.f, dy = std::abs(y + 0.5f - 70.f) / 20.f;
    return dx + dy <= 1.f;
}

// Lattice coordinates of a cell point: one unit per square along both
// board axes, so textures of period 1 join their neighbours seamlessly.
void Lattice(float x, float y, float& u, float& v) {
    const float px = (x + 0.5f - 40.f) / 80.f, py = (y + 0.5f - 70.f) / 40.f;
    u = px + py + 0.5f;
    v = px - py + 0.5f;
}

struct STerrainLook {
    QColor low, high; // the ground's two colours
    float scale;      // noise cells per square
    float grain;
};

STerrainLook LookOf(const std::string& kind) {
    static const std::map<std::string, STerrainLook> looks = {
        {"Plains", {QColor(78, 128, 40), QColor(150, 190, 70), 6, 10}},
        {"Forest", {QColor(30, 72, 26), QColor(78, 122, 44), 6, 10}},
        {"Water", {QColor(20, 64, 140), QColor(60, 140, 210), 4, 6}},
        {"Mountain", {QColor(92, 84, 74), QColor(160, 150, 132), 5, 12}},
        {"Desert", {QColor(196, 150, 80), QColor(240, 214, 140), 4, 8}},
        {"Volcano", {QColor(52, 36, 32), QColor(110, 70, 50), 6, 12}},
        {"Void", {QColor(14, 6, 30), QColor(70, 30, 110), 4, 10}},
        {"Swamp", {QColor(52, 62, 30), QColor(104, 110, 54), 6, 10}},
        {"Ice", {QColor(170, 206, 230), QColor(236, 248, 255), 4, 6}},
        {"Lava", {QColor(120, 20, 6), QColor(255, 150, 30), 5, 8}},
        {"Barren", {QColor(104, 86, 70), QColor(160, 140, 118), 6, 12}},
        {"Whirlpool", {QColor(16, 70, 120), QColor(80, 170, 220), 4, 6}},
        {"Globe", {QColor(40, 60, 120), QColor(120, 160, 230), 4, 6}},
    };
    auto it = looks.find(kind);
    return it == looks.end() ? looks.at("Plains") : it->second;
}

// The ground of a terrain kind at a cell point (inside the diamond).
QRgb GroundAt(const std::string& kind, const STerrainLook& look, int x, int y, int frame,
              std::uint32_t seed) {
    float u, v;
    Lattice(static_cast<float>(x), static_cast<float>(y), u, v);
    const int period = static_cast<int>(look.scale);
    float t = Fbm(u * look.scale, v * look.scale, seed, 3, period);
    float extra = 0.f;
    if (kind == "Water" || kind == "Whirlpool") {
        // Waves along the board axis, moving with the frame.
        const float wave = std::sin(2.f * kPi * (3.f * u + 0.25f * frame) + 3.f * Noise(u * 4, v * 4, seed + 9, 4));
        extra = wave > 0.82f ? 0.45f : 0.f;
        t = 0.55f * t + 0.25f * (wave * 0.5f + 0.5f);
    } else if (kind == "Desert") {
        const float dune = std::sin(2.f * kPi * (4.f * u + 1.5f * Noise(u * 3, v * 3, seed + 3, 3)));
        t = 0.6f * t + 0.4f * (dune * 0.5f + 0.5f);
    } else if (kind == "Lava") {
        // Dark crust broken by glowing cracks.
        const float crack = std::abs(Fbm(u * 5, v * 5, seed + 17, 3, 5) - 0.5f);
        t = crack < 0.06f ? 1.f : 0.15f + 0.3f * t;
        extra = crack < 0.03f ? 0.3f : 0.f;
    } else if (kind == "Ice") {
        const float crack = std::abs(Fbm(u * 4, v * 4, seed + 23, 3, 4) - 0.5f);
        extra = crack < 0.02f ? -0.25f : 0.f;
        t = 0.4f + 0.6f * t;
    } else if (kind == "Swamp") {
        const float pool = Fbm(u * 3, v * 3, seed + 5, 2, 3);
        if (pool > 0.58f) return qRgb(40 + int(30 * t), 58 + int(30 * t), 50 + int(20 * t));
    } else if (kind == "Void") {
        if (White(x, y, seed + frame) > 0.985f) return qRgb(230, 220, 255);
    } else if (kind == "Plains") {
        // Blades of grass: short strokes lighter at their tips.
        if (White(x, y / 3, seed + 11) > 0.93f) extra = 0.25f;
        if (White(x, y, seed + 12) > 0.995f) return qRgb(250, 240, 120);
    } else if (kind == "Barren" || kind == "Mountain") {
        const float crack = std::abs(Fbm(u * 5, v * 5, seed + 29, 2, 5) - 0.5f);
        if (crack < 0.025f) extra = -0.3f;
    }
    QColor c = Mix(look.low, look.high, t);
    const float k = 1.f + extra;
    const float g = (White(x, y, seed + 41) - 0.5f) * look.grain;
    return qRgb(Clamp255(c.red() * k + g + (White(x, y, seed + 42) - 0.5f) * 4),
                Clamp255(c.green() * k + g + (White(x, y, seed + 43) - 0.5f) * 4),
                Clamp255(c.blue() * k + g + (White(x, y, seed + 44) - 0.5f) * 4));
}

// Features that stand on a terrain: an icon each, at cell points, back
// to front.
struct SFeature {
    const char* icon;
    float x, y, size; // foot point and height in the cell
    QColor colour;
};

std::vector<SFeature> FeaturesOf(const std::string& kind) {
    if (kind == "Forest")
        return {{"pine-tree", 26, 66, 30, QColor(40, 110, 44)},
                {"pine-tree", 54, 68, 34, QColor(34, 96, 40)},
                {"pine-tree", 40, 80, 36, QColor(48, 126, 50)},
                {"pine-tree", 18, 78, 24, QColor(44, 118, 46)},
                {"pine-tree", 62, 80, 26, QColor(38, 104, 42)}};
    if (kind == "Mountain")
        return {{"peaks", 40, 86, 50, QColor(150, 140, 128)}};
    if (kind == "Volcano")
        return {{"volcano", 40, 86, 50, QColor(96, 64, 52)}};
    if (kind == "Swamp")
        return {{"high-grass", 20, 74, 16, QColor(120, 140, 60)},
                {"high-grass", 58, 72, 18, QColor(110, 132, 56)},
                {"dead-wood", 40, 82, 26, QColor(90, 84, 60)}};
    if (kind == "Desert")
        return {{"cactus", 56, 78, 22, QColor(70, 140, 60)}, {"desert-skull", 26, 80, 12, QColor(236, 228, 210)}};
    if (kind == "Barren") return {{"dead-wood", 40, 80, 30, QColor(120, 100, 80)}};
    if (kind == "Ice") return {{"ice-spear", 30, 76, 22, QColor(200, 236, 255)}, {"ice-spear", 54, 82, 18, QColor(186, 226, 250)}};
    if (kind == "Void") return {{"vortex", 40, 86, 40, QColor(170, 110, 255)}};
    if (kind == "Lava") return {{"fire", 36, 76, 20, QColor(255, 170, 40)}, {"fire", 54, 84, 16, QColor(255, 120, 30)}};
    if (kind == "Water") return {{"wave-crest", 50, 80, 14, QColor(200, 236, 255)}};
    return {};
}

} // namespace

QColor HouseTint(int house) {
    static const QColor base[13] = {{128, 128, 128}, {176, 120, 64},  {64, 168, 72},  {232, 208, 96},
                                    {48, 128, 48},   {224, 224, 232}, {192, 64, 64},  {96, 72, 136},
                                    {40, 40, 48},    {64, 88, 160},   {120, 160, 40}, {200, 48, 24},
                                    {120, 64, 200}};
    return base[house >= 0 && house <= 12 ? house : 0];
}

// ---------------------------------------------------------------- cards

QImage CardArt(int number, int house, const std::string& name) {
    const std::uint32_t seed = HashText(Hash(kSeed, static_cast<std::uint32_t>(number)), name);
    const SArtEntry* entry = ArtTable().Number(number);
    std::vector<std::string> icons;
    QColor tint;
    if (entry) {
        icons = entry->icons;
        tint = entry->tint;
    } else {
        // Not in the table: an icon of the name's words, a colour of its hash.
        icons = {IconForName(name)};
        tint = Hsl(float(seed % 360) / 360.f, 0.6f, 0.7f);
    }
    QImage image = Canvas(188, 250);
    const QColor houseColour = HouseTint(house);
    SBackdrop b;
    b.top = Scale(Mix(houseColour, tint, 0.15f), 0.28f);
    b.bottom = Scale(Mix(houseColour, tint, 0.3f), 0.72f);
    b.cloud = 0.35f;
    b.light = 0.6f;
    b.vignette = 0.5f;
    b.grain = 3.f;
    b.lightY = 0.4f + float((seed >> 4) % 10) / 100.f;
    b.lightX = 0.4f + float((seed >> 8) % 20) / 100.f;
    b.seed = seed;
    PaintBackdrop(image, b);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Light rays behind the motif.
    p.save();
    p.translate(94, 110);
    const int rays = 10 + int(seed % 7);
    for (int r = 0; r < rays; ++r) {
        QColor ray = tint;
        ray.setAlphaF(0.07f);
        p.setBrush(ray);
        p.setPen(Qt::NoPen);
        p.rotate(360.0 / rays);
        QPolygonF wedge;
        wedge << QPointF(0, 0) << QPointF(-9, -160) << QPointF(9, -160);
        p.drawPolygon(wedge);
    }
    p.restore();
    SoftGlow(p, QPointF(94, 110), 86, Scale(tint, 1.2f), 0.5f);
    // The ground the motif stands on.
    SoftGlow(p, QPointF(94, 196), 60, QColor(0, 0, 0), 0.45f);
    if (!icons.empty()) DrawIcon(p, icons[0], QRectF(19, 30, 150, 150), tint);
    if (icons.size() > 1) {
        // The second icon in a medallion at the bottom right.
        const QPointF c(150, 206);
        p.setPen(QPen(Scale(tint, 0.5f), 2));
        QRadialGradient g(c + QPointF(-6, -6), 30);
        g.setColorAt(0, Scale(houseColour, 0.9f));
        g.setColorAt(1, Scale(houseColour, 0.3f));
        p.setBrush(g);
        p.drawEllipse(c, 27, 27);
        DrawIcon(p, icons[1], QRectF(c.x() - 19, c.y() - 19, 38, 38), Scale(tint, 1.25f), false);
    }
    p.end();
    return image;
}

QImage SetFrame(int set, QColor credit) {
    static const QColor metals[6] = {QColor(150, 110, 60), QColor(110, 118, 134), QColor(120, 70, 110),
                                     QColor(70, 110, 150), QColor(160, 130, 50), QColor(90, 120, 80)};
    const QColor metal = metals[std::clamp(set, 0, 5)];
    QImage image = Canvas(232, 500);
    SBackdrop b{Scale(metal, 1.15f), Scale(metal, 0.6f), 0.3f, 0.3f, 0.3f, 5.f, 0.3f, 0.2f,
                Hash(kSeed, 5000u + static_cast<std::uint32_t>(set))};
    PaintBackdrop(image, b);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Bevelled edges.
    p.setPen(QPen(Scale(metal, 1.5f), 2));
    p.drawRoundedRect(QRectF(2, 2, 228, 496), 10, 10);
    p.setPen(QPen(Scale(metal, 0.35f), 2));
    p.drawRoundedRect(QRectF(6, 6, 220, 488), 8, 8);
    // The art window's sunken frame.
    p.setPen(QPen(Scale(metal, 0.3f), 3));
    p.setBrush(QColor(20, 18, 16));
    p.drawRect(QRectF(20.5, 18.5, 191, 253));
    // The cost column and the text area.
    QImage column = Canvas(17, 196);
    PaintBackdrop(column, {Scale(metal, 1.4f), Scale(metal, 1.1f), 0.2f, 0.f, 0.f, 3.f, 0.5f, 0.5f, 7u});
    p.drawImage(5, 284, column);
    QImage parchment = Canvas(182, 196);
    PaintBackdrop(parchment,
                  {QColor(240, 230, 204), QColor(222, 206, 170), 0.18f, 0.15f, 0.15f, 3.f, 0.5f, 0.3f, 11u});
    p.drawImage(26, 284, parchment);
    p.setPen(QPen(Scale(metal, 0.4f), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(25.5, 283.5, 183, 197));
    // The set's sign between the art window and the text.
    DrawIcon(p, set % 2 ? "crossed-swords" : "crystal-ball", QRectF(106, 272, 20, 12), Scale(metal, 1.6f), false);
    // The credit band, plain as the credit repair expects.
    p.setPen(Qt::NoPen);
    p.setBrush(credit);
    p.drawRect(30, 485, 173, 12);
    p.setBrush(Scale(metal, 0.5f));
    p.drawRect(30, 487, 173, 7);
    p.end();
    return image;
}

QImage CardBlank(int w, int h, bool costed) {
    QImage image = Canvas(w, h);
    const QColor frame(96, 74, 48);
    PaintBackdrop(image, {Scale(frame, 1.3f), Scale(frame, 0.7f), 0.3f, 0.2f, 0.3f, 4.f, 0.3f, 0.2f,
                          costed ? 17u : 13u});
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 200, 140), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    p.setPen(QPen(QColor(40, 28, 16), 1));
    p.drawRoundedRect(QRectF(2.5, 2.5, w - 5, h - 5), 3, 3);
    p.end();
    return image;
}

// ---------------------------------------------------------------- board

QImage Board() {
    // Old flagstones under a dusk light: the stone drifts through slate,
    // moss, plum and ochre, each stone a shade of its own, with fine grain
    // in every channel, so that no area reads as one flat colour.
    QImage image = Canvas(800, 600);
    for (int y = 0; y < 600; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int course = y / 64;
        for (int x = 0; x < 800; ++x) {
            const float sx = x + 37.f * course;
            const int stone = static_cast<int>(std::floor(sx / 96.f)) * 31 + course * 17;
            const float hue = Fbm(x / 260.f, y / 260.f, 101u, 3) * 0.4f + 0.03f * (White(stone, course, 7u) - 0.5f);
            const float sat = 0.28f + 0.3f * Fbm(x / 120.f + 5, y / 120.f, 202u, 3);
            const float tex = Fbm(x / 11.f, y / 11.f, 303u, 3);
            const float jx = std::fmod(sx, 96.f), jy = std::fmod(float(y), 64.f);
            const float joint = (jx < 2.f || jy < 2.f) ? 0.7f : 1.f;
            const float ex = x / 400.f - 1.f, ey = y / 300.f - 1.f;
            const float light = (1.1f - 0.4f * (ex * ex + ey * ey)) * joint *
                                (0.85f + 0.3f * tex + 0.12f * (White(stone, 3, 9u) - 0.5f));
            const QColor c = Hsl(0.42f + hue, sat * 0.8f, 0.34f * light);
            row[x] = qRgb(Clamp255(c.red() + (White(x, y, 1) - 0.5f) * 22),
                          Clamp255(c.green() + (White(x, y, 2) - 0.5f) * 22),
                          Clamp255(c.blue() + (White(x, y, 3) - 0.5f) * 22));
        }
    }
    return image;
}

QImage TerrainCell(const std::string& kind, int frame, int frames) {
    QImage image = Canvas(80, 90);
    const STerrainLook look = LookOf(kind);
    const std::uint32_t seed = HashText(kSeed, kind);
    for (int y = 50; y < 90; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 80; ++x)
            if (InDiamond(float(x), float(y))) row[x] = GroundAt(kind, look, x, y, frame, seed);
    }
    // Features grow in over the frames; the last frame shows them whole.
    const float grow = frames > 1 ? float(frame + 1) / float(frames) : 1.f;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const SFeature& f : FeaturesOf(kind)) {
        if (!Icons().Has(f.icon)) continue;
        const float size = f.size * (0.4f + 0.6f * grow);
        p.setOpacity(std::min(1.f, 0.3f + grow));
        DrawIcon(p, f.icon, QRectF(f.x - size / 2, f.y - size, size, size), f.colour, true);
    }
    p.end();
    if (kind == "Lava" || kind == "Volcano") {
        QPainter glow(&image);
        glow.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        SoftGlow(glow, QPointF(40, 64), 30, QColor(255, 140, 40), 0.25f * grow);
    }
    return image;
}

QImage SquareMark(const std::string& what) {
    QImage image = Canvas(80, 90);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    auto outline = [&](QColor colour, float width, float inset) {
        p.setPen(QPen(Scale(colour, 0.45f), width + 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(DiamondPath(inset));
        p.setPen(QPen(colour, width));
        p.drawPath(DiamondPath(inset));
        p.setPen(QPen(Scale(colour, 1.5f), 1));
        p.drawPath(DiamondPath(inset));
    };
    if (what == "select-short" || what == "select-tall") {
        // A thick band of gold inside the edge, bright at its rim.
        p.setPen(QPen(QColor(200, 130, 20), 5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(DiamondPath(6));
        outline(QColor(255, 230, 90), 2.5f, 2.5f);
        if (what == "select-tall") {
            // Corner posts rise from the diamond for squares with something tall on them.
            p.setPen(QPen(QColor(255, 230, 90), 2));
            p.drawLine(QPointF(3, 70), QPointF(3, 40));
            p.drawLine(QPointF(77, 70), QPointF(77, 40));
        }
    } else if (what == "canmove") {
        p.setPen(QPen(QColor(120, 255, 140), 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawPath(DiamondPath(7));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(140, 255, 150));
        p.drawEllipse(QPointF(40, 70), 3, 2);
    } else if (what == "aura-short" || what == "aura-tall") {
        const float top = what == "aura-tall" ? 14.f : 40.f;
        for (int i = 0; i < 9; ++i) {
            const float a = 2.f * kPi * i / 9.f;
            const QPointF at(40 + 30 * std::cos(a), 70 + 14 * std::sin(a) - (i % 3) * (70 - top) / 6.f);
            DrawIcon(p, "sparkles", QRectF(at.x() - 5, at.y() - 5, 10, 10), QColor(200, 170, 255), false);
        }
    } else if (what.rfind("border-", 0) == 0) {
        // One edge of the diamond, glowing in the colour.
        const std::string corner = what.substr(7, 2);
        const std::string colour = what.substr(10);
        const QColor c = colour == "red" ? QColor(255, 70, 50) : colour == "blue" ? QColor(70, 140, 255) : QColor(250, 250, 240);
        QPointF a, b;
        if (corner == "NW") a = {1, 70}, b = {40, 50.5};
        else if (corner == "NE") a = {40, 50.5}, b = {79, 70};
        else if (corner == "SW") a = {1, 70}, b = {40, 89.5};
        else a = {40, 89.5}, b = {79, 70};
        p.setPen(QPen(Scale(c, 0.4f), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a, b);
        p.setPen(QPen(Scale(c, 1.6f), 1));
        p.drawLine(a, b);
    }
    p.end();
    return image;
}

QImage Arrow(const std::string& dir, int length, bool open) {
    QImage image = Canvas(80, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Screen directions on the 80 x 40 diamond, from its centre.
    QPointF to;
    if (dir == "NE") to = {62, 9};
    else if (dir == "NW") to = {18, 9};
    else if (dir == "SE") to = {62, 31};
    else if (dir == "SW") to = {18, 31};
    else if (dir == "N") to = {40, 2};
    else if (dir == "S") to = {40, 38};
    else if (dir == "E") to = {78, 20};
    else to = {2, 20};
    const QPointF from(40, 20);
    QPointF d = to - from;
    const float len = std::sqrt(float(d.x() * d.x() + d.y() * d.y()));
    const QPointF unit(d.x() / len, d.y() / len), side(-unit.y(), unit.x());
    const float reach = length >= 2 ? 1.f : 0.8f;
    const QPointF tip = from + d * reach, start = from - d * 0.35;
    const QColor fill = open ? QColor(255, 214, 40) : QColor(226, 40, 30);
    const float head = 11, width = 3.2f;
    QPolygonF shape;
    const QPointF base = tip - unit * head;
    shape << start + side * width << base + side * width << base + side * (head * 0.75f) << tip
          << base - side * (head * 0.75f) << base - side * width << start - side * width;
    p.setPen(QPen(QColor(30, 16, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(start, tip);
    g.setColorAt(0, Scale(fill, 0.7f));
    g.setColorAt(1, Scale(fill, 1.25f));
    p.setBrush(g);
    p.drawPolygon(shape);
    if (length >= 2) {
        // A second chevron marks the longer move.
        const QPointF mid = base - unit * 8;
        p.setPen(QPen(QColor(30, 16, 0), 1.5));
        p.setBrush(Scale(fill, 1.3f));
        QPolygonF chevron;
        chevron << mid + side * 6 << mid + unit * 6 << mid - side * 6;
        p.drawPolygon(chevron);
    }
    p.end();
    return image;
}

QImage Structure(bool town, int side, bool lit) {
    QImage image = TerrainCell("Plains", 0, 1);
    const QColor c = SideColour(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A flagstone yard in the side's colour.
    p.setPen(QPen(Scale(c, 0.5f), 1.5));
    QColor yard = Mix(QColor(150, 140, 120), c, 0.35f);
    p.setBrush(yard);
    p.drawPath(DiamondPath(6));
    const QRectF building(12, town ? 12 : 26, 56, town ? 56 : 44);
    const char* const shape = town ? "hill-fort" : "house";
    if (lit) {
        // Novices wait: the yard's edge and the building are outlined in gold.
        const QColor gold(255, 214, 64);
        p.save();
        p.setPen(QPen(gold, 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(DiamondPath(6));
        p.restore();
        for (QPointF d : {QPointF(-2, 0), QPointF(2, 0), QPointF(0, -2), QPointF(0, 2),
                          QPointF(-1.5, -1.5), QPointF(1.5, -1.5), QPointF(-1.5, 1.5),
                          QPointF(1.5, 1.5)})
            DrawIcon(p, shape, building.translated(d), gold, false);
    }
    const char* icon = town ? "village" : "wooden-fence";
    DrawIcon(p, shape, building, lit ? QColor(250, 236, 200) : QColor(206, 196, 176));
    if (!town) DrawIcon(p, icon, QRectF(22, 58, 36, 24), QColor(150, 110, 70), false);
    // The side's banner.
    p.setPen(QPen(QColor(60, 40, 20), 1.5));
    p.drawLine(QPointF(66, 50), QPointF(66, 22));
    p.setPen(QPen(Scale(c, 0.5f), 1));
    p.setBrush(lit ? Scale(c, 1.25f) : c);
    QPolygonF flag;
    flag << QPointF(66, 22) << QPointF(78, 26) << QPointF(66, 32);
    p.drawPolygon(flag);
    p.end();
    return image;
}

QImage KeepPart(const std::string& part) {
    QImage image = Canvas(80, 90);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor stone(170, 160, 146);
    p.setPen(QPen(QColor(70, 60, 50), 1));
    p.setBrush(Mix(stone, QColor(110, 100, 90), 0.3f));
    p.drawPath(DiamondPath(1));
    if (part == "center") DrawIcon(p, "elven-castle", QRectF(8, 8, 64, 64), stone);
    else DrawIcon(p, "stone-tower", QRectF(22, 26, 36, 46), stone);
    p.end();
    return image;
}

QImage Keep(int house, bool mask, bool lit) {
    QImage image = Canvas(240, 190);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor hc = HouseTint(house);
    // The keep's ground covers its five squares, the centre square (top
    // vertex at (120, 130)) and the four that share its edges: the board
    // draws no plain square under any of them.
    QPainterPath ground;
    ground.addPolygon(QPolygonF({{80, 110}, {120, 130}, {160, 110}, {200, 130},
                                 {160, 150}, {200, 170}, {160, 190}, {120, 170},
                                 {80, 190}, {40, 170}, {80, 150}, {40, 130}}));
    ground.closeSubpath();
    if (mask) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 20));
        p.drawPath(ground);
        QImage shape = IconImage("elven-castle", 150, QColor(20, 20, 20));
        p.drawImage(45, 4, shape);
        p.end();
        return image;
    }
    QLinearGradient g(0, 110, 0, 190);
    g.setColorAt(0, QColor(150, 140, 124));
    g.setColorAt(1, QColor(96, 88, 76));
    p.setPen(lit ? QPen(QColor(255, 214, 64), 3) : QPen(QColor(60, 50, 40), 1.5));
    p.setBrush(g);
    p.drawPath(ground);
    const QRectF towers[] = {QRectF(18, 70, 46, 70), QRectF(176, 70, 46, 70)};
    const QRectF castle(45, 4, 150, 150);
    if (lit) {
        // Novices wait: the keep is outlined in gold.
        for (QPointF d : {QPointF(-2.5, 0), QPointF(2.5, 0), QPointF(0, -2.5), QPointF(0, 2.5),
                          QPointF(-2, -2), QPointF(2, -2), QPointF(-2, 2), QPointF(2, 2)}) {
            for (const QRectF& t : towers) DrawIcon(p, "stone-tower", t.translated(d), QColor(255, 214, 64), false);
            DrawIcon(p, "elven-castle", castle.translated(d), QColor(255, 214, 64), false);
        }
    }
    for (const QRectF& t : towers) DrawIcon(p, "stone-tower", t, QColor(176, 166, 150));
    DrawIcon(p, "elven-castle", castle, Mix(QColor(200, 190, 172), hc, 0.25f));
    // The house's banners on both towers.
    for (float x : {41.f, 199.f}) {
        p.setPen(QPen(QColor(50, 36, 20), 2));
        p.drawLine(QPointF(x, 72), QPointF(x, 40));
        p.setPen(QPen(Scale(hc, 0.5f), 1));
        p.setBrush(hc);
        QPolygonF flag;
        flag << QPointF(x, 40) << QPointF(x + 18, 46) << QPointF(x, 54);
        p.drawPolygon(flag);
    }
    p.end();
    return image;
}

QImage CornerObject(const std::string& what, int w, int h) {
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (what == "globe") {
        // The corner's hot area is the band across its top and, below it, the
        // part above the diagonal from the picture's left side (64 pixels
        // down) to its bottom-right corner: the globe and its stand are drawn
        // there whole, so that a click on any of it opens the world's page.
        const QPointF c(42, 38);
        const double r = 26;
        QRadialGradient g(c + QPointF(-8, -8), r * 1.2);
        g.setColorAt(0, QColor(170, 220, 255));
        g.setColorAt(0.6, QColor(40, 100, 190));
        g.setColorAt(1, QColor(10, 30, 80));
        p.setPen(QPen(QColor(200, 170, 90), 2));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        DrawIcon(p, "world", QRectF(c.x() - r * 0.7, c.y() - r * 0.7, r * 1.4, r * 1.4), QColor(120, 200, 110), false);
        // A brass meridian half round the globe, on a turned wooden stand.
        p.setPen(QPen(QColor(214, 178, 92), 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - r - 4, c.y() - r - 4, 2 * r + 8, 2 * r + 8), 16 * 200, 16 * 140);
        QLinearGradient wood(QPointF(c.x() - 14, 0), QPointF(c.x() + 14, 0));
        wood.setColorAt(0, QColor(92, 58, 26));
        wood.setColorAt(0.45, QColor(188, 132, 62));
        wood.setColorAt(1, QColor(78, 48, 22));
        p.setPen(QPen(QColor(56, 34, 16), 1));
        p.setBrush(wood);
        p.drawRect(QRectF(c.x() - 3, c.y() + r + 3, 6, 5));
        QPolygonF foot;
        foot << QPointF(c.x() - 6, 72) << QPointF(c.x() + 6, 72) << QPointF(c.x() + 12, 76.5)
             << QPointF(c.x() - 10, 76.5);
        p.drawPolygon(foot);
        p.drawRoundedRect(QRectF(c.x() - 9, 76.5, 24, 2.5), 1, 1);
    } else if (what == "whirlpool") {
        // Drawn below the diagonal from the picture's bottom-left to its
        // top-right corner, the corner's hot area.
        const QPointF c(66, 43);
        for (int r = 5; r >= 0; --r) {
            QColor col = Mix(QColor(10, 40, 90), QColor(140, 220, 255), r / 5.f);
            p.setPen(QPen(col, 3));
            p.setBrush(Qt::NoBrush);
            const double rx = 5 * r + 3, ry = 2.5 * r + 1.5;
            p.drawArc(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), 16 * 30 * r, 16 * 260);
        }
        DrawIcon(p, "whirlpool-shuriken", QRectF(c.x() - 12, c.y() - 12, 24, 24), QColor(190, 240, 255), false);
    } else if (const char* icon = what == "void"         ? "vortex"
                                  : what == "orrery"     ? "orrery"
                                  : what == "abstention" ? "cancel"
                                  : what == "thewell"    ? "well"
                                  : what == "stillwater" ? "water-drop"
                                                         : nullptr) {
        // A world spell's sign in the corner: its icon on a dark disc.
        const double r = std::min(w, h) * 0.44;
        const QPointF c(w / 2.0, h / 2.0);
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(70, 60, 110));
        g.setColorAt(1, QColor(20, 16, 40));
        p.setPen(QPen(QColor(200, 170, 90), 2));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        DrawIcon(p, icon, QRectF(c.x() - r * 0.75, c.y() - r * 0.75, r * 1.5, r * 1.5),
                 QColor(190, 220, 255), false);
    } else {
        // The lower-left edge indicators: a shield in the player's colour.
        const bool red = what.find("Red") != std::string::npos;
        const bool yours = what.find("Your") != std::string::npos;
        const QColor c = red ? QColor(214, 52, 40) : QColor(46, 104, 220);
        DrawIcon(p, yours ? "checked-shield" : "crossed-swords", QRectF(w / 2.0 - 26, 4, 52, 52), c);
    }
    p.end();
    return image;
}

// ---------------------------------------------------------------- creatures

QImage CreatureFrame(const std::string& icon, QColor tint, QColor ring, bool attack, int frame, bool up) {
    QImage image = Canvas(90, 90);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The base ring in the ring colour, under the figure.
    p.setPen(QPen(Scale(ring, 0.45f), 2));
    QRadialGradient g(QPointF(45, 80), 24);
    g.setColorAt(0, Scale(ring, 0.2f));
    g.setColorAt(1, Scale(ring, 0.45f));
    p.setBrush(g);
    p.drawEllipse(QPointF(45, 80), 22, 8);
    p.setPen(QPen(ring, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(45, 80), 20, 7);
    // The pose: a walk bobs and sways, an attack leans in and strikes.
    float bob = 0.f, lean = 0.f, reach = 0.f;
    if (attack) {
        static const float leans[3] = {-8.f, 4.f, 16.f};
        lean = leans[std::clamp(frame, 0, 2)];
        reach = frame * 4.f;
    } else {
        static const float bobs[4] = {0.f, -3.f, 0.f, -3.f};
        static const float sways[4] = {-3.f, 0.f, 3.f, 0.f};
        bob = bobs[frame & 3];
        lean = sways[frame & 3];
    }
    QImage figure = Canvas(54, 54);
    {
        QPainter f(&figure);
        f.setRenderHint(QPainter::Antialiasing);
        DrawIcon(f, icon, QRectF(2, 2, 50, 50), up ? Scale(tint, 0.75f) : tint, false);
    }
    if (up) figure = figure.mirrored(true, false);
    p.save();
    p.translate(45 + reach, 80 + bob);
    p.rotate(lean);
    // A soft shadow, then the figure standing on the ring.
    p.setOpacity(0.35);
    p.drawImage(QPointF(-24, -52), IconImage(icon, 50, QColor(0, 0, 0)));
    p.setOpacity(1);
    p.drawImage(QPointF(-27, -56), figure);
    p.restore();
    if (attack && frame == 2) {
        // The blow's flash.
        SoftGlow(p, QPointF(72, 44), 12, QColor(255, 250, 200), 0.9f);
        DrawIcon(p, "sparkles", QRectF(64, 36, 16, 16), QColor(255, 255, 220), false);
    }
    p.end();
    return image;
}

QImage Portrait(const std::string& icon, QColor tint, int w, int h, int mood, std::uint32_t seed) {
    QImage image = Canvas(w, h);
    SBackdrop b;
    b.top = Scale(tint, 0.25f);
    b.bottom = Scale(tint, 0.5f);
    b.light = 0.7f;
    b.cloud = 0.3f;
    b.grain = 3.f;
    b.seed = seed;
    PaintBackdrop(image, b);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const float size = std::min(w, h) * 0.86f;
    QColor fill = tint;
    if (mood == 1) fill = Mix(tint, QColor(230, 150, 90), 0.35f);
    if (mood == 2) fill = Mix(tint, QColor(200, 40, 30), 0.5f);
    DrawIcon(p, icon, QRectF((w - size) / 2, (h - size) / 2 + 2, size, size), Scale(fill, 1.15f));
    if (mood > 0) {
        // Wounds: red slashes over the portrait.
        p.setPen(QPen(QColor(200, 20, 20, 200), std::max(1.5, w / 30.0), Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < mood; ++i)
            p.drawLine(QPointF(w * (0.25 + 0.3 * i), h * 0.2), QPointF(w * (0.45 + 0.3 * i), h * 0.5));
    }
    p.setPen(QPen(Scale(tint, 1.4f), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.end();
    return image;
}

// ---------------------------------------------------------------- interface

QImage Plate(int w, int h, QColor face, char state, std::uint32_t seed) {
    QImage image = Canvas(w, h);
    if (state == 'D') face = Scale(face, 0.75f);
    if (state == 'X') face = Mix(face, QColor(128, 128, 128), 0.65f);
    SBackdrop b{Scale(face, 1.25f), Scale(face, 0.7f), 0.25f, state == 'D' ? 0.f : 0.25f, 0.15f, 4.f,
                0.5f, 0.2f, seed};
    PaintBackdrop(image, b);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor light = Scale(face, 1.6f), dark = Scale(face, 0.35f);
    const bool down = state == 'D';
    p.setPen(QPen(down ? dark : light, 1.5));
    p.drawLine(QPointF(1, h - 1.5), QPointF(1, 1));
    p.drawLine(QPointF(1, 1), QPointF(w - 1.5, 1));
    p.setPen(QPen(down ? light : dark, 1.5));
    p.drawLine(QPointF(w - 1, 1), QPointF(w - 1, h - 1));
    p.drawLine(QPointF(1, h - 1), QPointF(w - 1, h - 1));
    if (state == 'F') {
        p.setPen(QPen(QColor(255, 236, 150), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 3, w - 6, h - 6), 3, 3);
    }
    p.end();
    return image;
}

QImage Panel(int w, int h, QColor face, std::uint32_t seed) {
    QImage image = Canvas(w, h);
    SBackdrop b{Scale(face, 1.15f), Scale(face, 0.75f), 0.3f, 0.3f, 0.35f, 5.f, 0.5f, 0.3f, seed};
    PaintBackdrop(image, b);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(210, 180, 110), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    p.setPen(QPen(QColor(60, 44, 24), 1));
    p.drawRect(QRectF(4.5, 4.5, w - 9, h - 9));
    p.end();
    return image;
}

namespace {

// Heights of a range of hills across the scene: layer 0 is the farthest.
float RidgeAt(int layer, float x) {
    const float base = 372.f + 46.f * layer;
    const float rise = 120.f - 18.f * layer;
    return base - rise * Fbm(x / (300.f - 40.f * layer), 3.7f * layer, 50u + layer, 5);
}

// What the sky has the same all down a column: the aurora's middle, its
// strength and its hue.
struct SSkyColumn {
    float centre, strength, hue;
};

SSkyColumn SkyColumn(int x) {
    return {150.f + 40.f * std::sin(x / 140.f + 1.3f) +
                50.f * (Fbm(x / 260.f, 0.5f, 21u, 3) - 0.5f),
            Fbm(x / 90.f, 1.f, 23u, 2), Fbm(x / 300.f, 2.f, 24u, 2)};
}

// The evening sky at a point: night above, a warm glow at the horizon
// behind the keep, a curtain of aurora, lit clouds and stars.
QColor SkyAt(int x, int y, const SSkyColumn& column) {
    const float t = y / 400.f;
    const QPointF sun(470, 352);
    const float dx = (x - sun.x()) / 420.f, dy = (y - sun.y()) / 260.f;
    const float glow = std::exp(-2.2f * (dx * dx + dy * dy));
    // Night to dusk: indigo, violet, rose and amber towards the horizon.
    // The hue runs on from the night's blue through violet and rose to the
    // glow's amber (past 1, which wraps to red).
    const float dusk = std::clamp(glow * (0.3f + 0.9f * t), 0.f, 1.f);
    const float hue = 0.66f + 0.05f * t + (1.07f - 0.66f) * dusk + 0.04f * (Fbm(x / 220.f, y / 90.f, 7u, 3) - 0.5f);
    const float light = 0.07f + 0.2f * t * t + 0.45f * glow * glow + 0.06f * Fbm(x / 70.f, y / 35.f, 8u, 4);
    float r, g, b;
    {
        const QColor c = Hsl(hue, 0.5f + 0.35f * glow + 0.15f * Fbm(x / 150.f, y / 150.f, 9u, 2), light);
        r = c.red(), g = c.green(), b = c.blue();
    }
    // The aurora: a wavering band, its rays finely drawn, green at its foot
    // and violet at its top, shifting to teal along the sky.
    const float along = (y - column.centre) / 42.f;
    if (along > -2.5f && along < 2.5f) {
        const float rays = 0.35f + 0.65f * Fbm(x / 7.f, y / 160.f, 22u, 3);
        const float band =
            std::exp(-along * along * 1.6f) * rays * (0.3f + 0.8f * column.strength) * (1.f - glow);
        const QColor a =
            Hsl(0.36f + 0.12f * column.hue + 0.4f * std::clamp(-along * 0.22f, 0.f, 0.5f), 0.85f,
                0.55f);
        r += a.red() * band * 0.75f;
        g += a.green() * band * 0.75f;
        b += a.blue() * band * 0.75f;
    }
    // Clouds low in the sky, lit from below by the glow.
    if (y > 230) {
        const float cloud = std::clamp((Fbm(x / 120.f, y / 26.f, 25u, 5) - 0.52f) * 3.2f, 0.f, 1.f) *
                            std::clamp((y - 230) / 60.f, 0.f, 1.f);
        const float lit = std::clamp(0.25f + 1.3f * glow + 0.4f * (Fbm(x / 30.f, y / 12.f, 26u, 2) - 0.5f), 0.f, 1.2f);
        r += (70.f + 170.f * lit - r) * cloud * 0.7f;
        g += (46.f + 104.f * lit - g) * cloud * 0.7f;
        b += (80.f + 60.f * lit - b) * cloud * 0.7f;
    }
    // Stars, fewer near the glow; a few larger ones of their own hue.
    const float star = White(x, y, 10u);
    if (star > 0.9965f - 0.002f * glow && t < 0.75f) {
        const float k = (star - 0.9965f) / 0.0035f;
        const QColor s = Hsl(White(x, y, 27u) < 0.5f ? 0.6f : 0.1f, 0.5f, 0.85f);
        const float m = std::clamp(0.5f + k, 0.f, 1.f) * (1.f - glow);
        r += (s.red() - r) * m, g += (s.green() - g) * m, b += (s.blue() - b) * m;
    }
    return QColor(Clamp255(r), Clamp255(g), Clamp255(b));
}

} // namespace

namespace {

QImage PaintSplashScene() {
    // Dusk over hills and a distant keep: an aurora over a sky of many
    // shades, clouds lit from below, ranges of hills fading into the haze,
    // a lake that mirrors the sky and a dark shore in front.
    QImage image = Canvas(800, 600);
    constexpr int kLayers = 4;
    const QColor hills[kLayers] = {QColor(84, 66, 110), QColor(58, 58, 92), QColor(40, 52, 58), QColor(26, 34, 30)};
    const float lake = 528.f; // the water line
    // The ridges of every range, a column each (3 more either side).
    std::vector<float> ridges(kLayers * 806);
    for (int layer = 0; layer < kLayers; ++layer)
        for (int x = -3; x < 803; ++x) ridges[layer * 806 + x + 3] = RidgeAt(layer, float(x));
    auto ridgeAt = [&](int layer, int x) { return ridges[layer * 806 + std::clamp(x, -3, 802) + 3]; };
    // The nearest range that covers a point, -1 for the sky: a range covers
    // all that was painted under it, so only the nearest is worked out.
    auto rangeAt = [&](int x, int y) {
        for (int layer = kLayers - 1; layer >= 0; --layer)
            if (!(y < ridgeAt(layer, x))) return layer;
        return -1;
    };
    std::vector<SSkyColumn> columns;
    for (int x = 0; x < 800; ++x) columns.push_back(SkyColumn(x));
    // The sky just above each range's ridge, that its haze takes on.
    std::vector<QColor> behind(kLayers * 800);
    for (int layer = 0; layer < kLayers; ++layer)
        for (int x = 0; x < 800; ++x)
            behind[layer * 800 + x] = SkyAt(x, int(ridgeAt(layer, x)) - 12, columns[x]);
    for (int y = 0; y < 600; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 800; ++x)
            if (rangeAt(x, y) < 0) row[x] = SkyAt(x, y, columns[x]).rgb();
    }
    {
        // The keep stands dark on the farthest range against the glow, its
        // windows lit; the ranges in front are painted over its foot.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const float foot = ridgeAt(0, 470) + 26.f;
        DrawIcon(p, "elven-castle", QRectF(395, foot - 160, 150, 150), QColor(38, 28, 52), false);
        for (int i = 0; i < 8; ++i)
            SoftGlow(p, QPointF(427 + 12 * i, foot - 68 + (i % 3) * 14), 4.5f, QColor(255, 206, 120), 0.95f);
    }
    for (int y = 0; y < 600; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 800; ++x) {
            const int layer = rangeAt(x, y);
            if (layer < 0) continue;
            const float ridge = ridgeAt(layer, x);
            // Heather and rock, lit on the slopes that face the glow and
            // dimmer in the folds; farther ranges fade into the haze.
            const float slope = ridgeAt(layer, x + 3) - ridgeAt(layer, x - 3);
            const float depth = std::min(1.f, (y - ridge) / 120.f);
            const float tex =
                Fbm(x / (10.f + 6.f * layer), y / (6.f + 4.f * layer), 60u + layer, 4);
            const float patch = Fbm(x / 70.f, y / 30.f, 70u + layer, 3);
            const float toSun = x < 470 ? -slope : slope;
            const float light = (0.75f + 0.5f * tex + 0.25f * std::clamp(toSun / 8.f, -1.f, 1.f)) *
                                (1.f - 0.45f * depth) * (1.f + 0.6f * std::exp(-(y - ridge) / 4.f));
            QColor ground =
                Mix(hills[layer], Hsl(0.28f + 0.5f * patch, 0.35f, 0.22f), 0.35f * patch);
            ground = Scale(ground, light * (1.f - 0.12f * layer));
            const float haze =
                0.24f - 0.07f * layer +
                0.25f * std::exp(-(y - ridge) / 50.f) * Fbm(x / 90.f, y / 18.f, 80u + layer, 3);
            row[x] = Mix(ground, behind[layer * 800 + x], std::clamp(haze, 0.f, 0.8f)).rgb();
        }
    }
    // The lake mirrors what stands above its water line, broken by
    // ripples, with glints of the glow below the keep.
    const QImage above = image.copy();
    // The water's edge and the near shore, a column each.
    std::vector<float> edge(800), shore(800);
    for (int x = 0; x < 800; ++x) {
        edge[x] = lake + 6.f * (Fbm(x / 60.f, 0.f, 90u, 3) - 0.5f);
        shore[x] = 600 - 40.f * Fbm(x / 80.f, 3.f, 91u, 4);
    }
    for (int y = int(lake) - 4; y < 600; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 800; ++x) {
            if (y < edge[x] || y > shore[x]) continue;
            const float ripple = std::sin(y * 0.9f + 6.f * Fbm(x / 40.f, y / 6.f, 92u, 3)) * (1.5f + (y - lake) * 0.06f);
            const int my = std::clamp(int(2 * lake - y + ripple), 0, 599);
            const int mx = std::clamp(int(x + ripple * 1.5f), 0, 799);
            const float fade = std::clamp((y - lake) / 72.f, 0.f, 1.f);
            QColor c = Mix(Scale(QColor::fromRgb(above.pixel(mx, my)), 0.8f), QColor(18, 26, 44), 0.2f + 0.5f * fade);
            const float off = std::abs(x - 470.f) / (60.f + (y - lake) * 1.2f);
            const float streak = Fbm(x / 9.f, y * 0.8f, 93u, 2);
            if (off < 1.f && streak > 0.6f + 0.3f * off)
                c = Mix(c, QColor(255, 204, 150), (streak - 0.6f) * 2.5f * (1.f - off));
            row[x] = c.rgb();
        }
    }
    // Pines along the near shore, the nearest the darkest.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 14; ++i) {
        const float x = 12.f + i * 44.f + 18.f * White(i, 0, 94u);
        const float size = 46.f + 40.f * White(i, 1, 95u);
        const float base = ridgeAt(kLayers - 1, int(x)) + 30.f;
        DrawIcon(p, "pine-tree", QRectF(x - size / 2, base - size, size, size),
                 Mix(QColor(20, 34, 30), QColor(40, 52, 64), White(i, 2, 96u)), false);
    }
    p.end();
    // Fine grain over the whole scene.
    for (int y = 0; y < 600; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 800; ++x)
            row[x] = qRgb(Clamp255(qRed(row[x]) + (White(x, y, 11u) - 0.5f) * 10),
                          Clamp255(qGreen(row[x]) + (White(x, y, 12u) - 0.5f) * 10),
                          Clamp255(qBlue(row[x]) + (White(x, y, 13u) - 0.5f) * 10));
    }
    return image;
}

} // namespace

// The scene is the background of several views: painted once.
QImage SplashScene() {
    static const QImage scene = PaintSplashScene();
    return scene;
}

void PaintTitle(QImage& image, const QString& text, QRectF box, int pixels) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("DejaVu Serif");
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 112);
    p.setFont(font);
    // A dark halo, then gold lettering lit from above.
    p.setPen(QColor(20, 12, 6, 200));
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 3; ++dy) p.drawText(box.translated(dx, dy), Qt::AlignCenter, text);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0.2, QColor(255, 240, 180));
    g.setColorAt(0.8, QColor(200, 140, 50));
    p.setPen(QPen(QBrush(g), 1));
    p.drawText(box, Qt::AlignCenter, text);
}

QImage IconPicture(const std::string& icon, QColor tint, int w, int h) {
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const float size = std::min(w, h) - 2;
    DrawIcon(p, icon, QRectF((w - size) / 2, (h - size) / 2, size, size), tint, size > 20);
    p.end();
    return image;
}

QImage ManaOrb(int sphere, int size) {
    // Clarity is the yellow circle and World the green leaf, as the lessons
    // name them.
    static const QColor colours[6] = {QColor(240, 240, 250), QColor(230, 60, 40), QColor(250, 200, 60),
                                      QColor(170, 90, 230), QColor(80, 170, 255), QColor(80, 200, 80)};
    const QColor c = colours[std::clamp(sphere, 0, 5)];
    QImage image = Canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (sphere == 5) {
        DrawIcon(p, "oak-leaf", QRectF(0, 0, size, size), c, false);
        p.end();
        return image;
    }
    QRadialGradient g(QPointF(size * 0.35, size * 0.35), size * 0.7);
    g.setColorAt(0, Scale(c, 1.6f));
    g.setColorAt(0.5, c);
    g.setColorAt(1, Scale(c, 0.35f));
    p.setPen(QPen(Scale(c, 0.25f), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    p.end();
    return image;
}

std::string IconForName(const std::string& name) {
    // Words of file names and the icons that show them.
    static const std::pair<const char*, const char*> words[] = {
        {"sword", "broadsword"},   {"bow", "bow-arrow"},      {"arrow", "arrow-flights"},
        {"swing", "sword-clash"},  {"shoot", "high-shot"},    {"hit", "hammer-drop"},
        {"miss", "dodge"},         {"invisible", "invisible"}, {"forbid", "cancel"},
        {"question", "uncertainty"}, {"star", "star-medal"},  {"tile", "shield"},
        {"water", "waves"},        {"mountain", "peaks"}, {"swamp", "swamp"},
        {"fire", "fire"},          {"flying", "feathered-wing"}, {"desert", "desert"},
        {"victory", "laurel-crown"}, {"vanquished", "broken-shield"}, {"Win", "trophy-cup"},
        {"Loss", "broken-shield"}, {"Browser", "world"},      {"Quillmark", "quill-ink"},
        {"Fenwarden", "castle"},   {"Player", "person"},      {"Server", "tower-flag"},
        {"scenario", "scroll-unfurled"}, {"spelldrop", "magic-swirl"}, {"NoPro", "cancel"},
        {"transparent", "ghost"},  {"dot", "circle"},         {"note", "hourglass"},
        {"sword", "broadsword"},   {"Radio", "circle"},       {"monster", "monster-grasp"},
        {"house", "village"},      {"Colony", "village"},     {"Fortress", "castle"},
        {"spellFX", "magic-swirl"}, {"squandered", "trash-can"}, {"cardhi", "sparkles"},
        {"train", "upgrade"},      {"mana", "potion-ball"},   {"Link", "world"},
    };
    for (const auto& [word, icon] : words)
        if (name.find(word) != std::string::npos && Icons().Has(icon)) return icon;
    const auto& all = Icons().Names();
    if (all.empty()) return {};
    return all[HashText(kSeed, name) % all.size()];
}

} // namespace qvmedia::art
