// icongen: draws the programs' icons (the game's and the deck editor's) as
// PNG files at the hicolor theme's sizes: icongen OUTDIR writes
// OUTDIR/<n>x<n>/apps/<id>.png for n in 16 ... 256.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>

namespace {

// Both are drawn on a 64-unit square and scaled.
void DrawGame(QPainter& p) {
    // The octagonal board, a gold star on it.
    QPolygonF board;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees gives the octagon flat sides at top, bottom, left and right:
        // corner 0 falls near (58.8, 43.1).
        const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
        board << QPointF(32 + 29 * std::cos(a), 32 + 29 * std::sin(a));
    }
    p.setPen(QPen(QColor(40, 24, 70), 2.5));
    p.setBrush(QColor(92, 60, 150));
    p.drawPolygon(board);
    QPolygonF inner;
    for (int i = 0; i < 8; ++i) {
        const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
        inner << QPointF(32 + 21 * std::cos(a), 32 + 21 * std::sin(a));
    }
    p.setPen(QPen(QColor(180, 150, 220), 1.5));
    p.setBrush(QColor(60, 120, 70));
    p.drawPolygon(inner);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Even steps are the five tips at radius 16, odd ones the notches at 7. Step 0 lies at -90
        // degrees, which is up because y grows downwards, so the first tip is (32, 17).
        const double r = i % 2 ? 7.0 : 16.0;
        const double a = (-90.0 + 36.0 * i) * M_PI / 180.0;
        star << QPointF(32 + r * std::cos(a), 33 + r * std::sin(a));
    }
    p.setPen(QPen(QColor(120, 80, 10), 1.5));
    p.setBrush(QColor(240, 196, 60));
    p.drawPolygon(star);
}

void DrawEditor(QPainter& p) {
    // Two cards fanned, the front one with a quill across it.
    p.setPen(QPen(QColor(60, 40, 20), 2));
    p.setBrush(QColor(120, 70, 160));
    p.save();
    // The card's rectangle is centred on the origin, so it turns about its own middle, which lands
    // on (24, 34). Without the restore the front card and the quill would be turned too.
    p.translate(24, 34);
    p.rotate(-12);
    p.drawRoundedRect(QRectF(-17, -25, 34, 50), 4, 4);
    p.restore();
    p.setBrush(QColor(236, 222, 180));
    p.drawRoundedRect(QRectF(22, 7, 34, 50), 4, 4);
    QPainterPath quill;
    quill.moveTo(26, 56);
    quill.cubicTo(32, 36, 44, 20, 58, 8);
    quill.cubicTo(52, 24, 42, 40, 26, 56);
    p.setBrush(QColor(40, 90, 150));
    p.drawPath(quill);
}

bool Write(const QString& out, const char* id, void (*draw)(QPainter&), int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the background has to be cleared first.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // save.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 64.0, size / 64.0);
        draw(p);
    }
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    if (!QDir().mkpath(dir)) return false;
    return image.save(dir + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen OUTDIR\n");
        return 2;
    }
    // Qt chooses its platform plugin while QGuiApplication is constructed, so this has to come
    // first; the offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // The first failure ends the run with status 1; icons written before it stay on disk.
        if (!Write(out, "com.ombrek.Quorvel", DrawGame, size) ||
            !Write(out, "com.ombrek.Quillmark", DrawEditor, size)) {
            std::fprintf(stderr, "icongen: cannot write the %d-pixel icons in %s\n", size, argv[1]);
            return 1;
        }
    }
    return 0;
}
