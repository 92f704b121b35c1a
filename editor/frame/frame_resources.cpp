/*
 * Supplies the main window's icon and tool-bar pictures, drawn in code so that the editor has them
 * without image files. RegisterFrameResources registers the drawn strip, the button order and the
 * tip texts. LoadToolBarPictures then swaps in strips from the image files where they exist and
 * fit. It must run second, because it replaces only pictures that are already registered and takes
 * their size as the measure.
 */
#include "editor/frame/frame_resources.h"

#include <QPainter>
#include <QPainterPath>

#include <utility>
#include <vector>

#include "editor/frame/main_frame.h"
#include "editor/frame/sort_editor.h"
#include "foundation/logstream.h"
#include "foundation/ui/ui_resources.h"
#include "graphics/image_dc.h"
#include "graphics/media_caches.h"

namespace {

// Sixteen by fifteen pictures on plates: a sign or letter each.
QImage DrawButtons(const std::vector<std::pair<QString, QColor>>& glyphs) {
    // The pictures stand side by side in one image, so eight glyphs give a strip of 128 by 15. A
    // picture's position in the strip is its index.
    constexpr int w = 16, h = 15;
    QImage strip(w * static_cast<int>(glyphs.size()), h, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const QRect r(static_cast<int>(i) * w, 0, w, h);
        p.setPen(glyphs[i].second.darker(160));
        p.setBrush(glyphs[i].second);
        // An outlined rectangle is drawn one pixel wider and higher than its size. The adjusted 13
        // by 12 therefore covers 14 by 13, which leaves a clear border of one pixel around each
        // plate.
        p.drawRect(r.adjusted(1, 1, -2, -2));
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, glyphs[i].first);
    }
    return strip;
}

} // namespace

const QImage& EditorIcon() {
    // Drawn on the first call and kept until exit, so the returned reference stays valid for
    // callers.
    static const QImage icon = [] {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Two cards fanned, the front one with a quill across it.
        p.setPen(QColor(60, 40, 20));
        p.setBrush(QColor(120, 70, 160));
        p.drawRoundedRect(QRectF(3, 4, 17, 24), 2, 2);
        p.setBrush(QColor(236, 222, 180));
        p.drawRoundedRect(QRectF(10, 3, 18, 25), 2, 2);
        QPainterPath quill;
        // Two curves run from the lower left tip to the upper right and back to the start, which
        // closes the outline so that it can be filled.
        quill.moveTo(13, 28);
        quill.cubicTo(16, 18, 22, 10, 29, 4);
        quill.cubicTo(26, 12, 21, 20, 13, 28);
        p.setBrush(QColor(40, 90, 150));
        p.drawPath(quill);
        return image;
    }();
    return icon;
}

void RegisterFrameResources() {
    RegisterSortEditorResources();
    const QColor file(225, 225, 225), deck(240, 210, 120), tools(170, 200, 240);
    KZUI::RegisterBitmapResource(kMainToolBar, DrawButtons({{"N", file},
                                                            {"O", file},
                                                            {"S", file},
                                                            {"B", deck},
                                                            {"P", deck},
                                                            {"E", tools},
                                                            {"o", tools},
                                                            {"?", file}}));
    KZUI::SToolBarResource bar;
    bar.imageSize = {16, 15};
    bar.bitmapId = kMainToolBar;
    // The three zeros are separators without a picture. The other eight commands stand in the same
    // order as the eight glyphs above, so a new button needs an entry at the matching place in
    // both lists.
    bar.commands = {
        kCmdFileNew, kCmdFileOpen,         kCmdFileSave, 0, kCmdBuildDeck, kCmdAddPileTile,
        0,           kCmdToggleSortEditor, kCmdOptions,  0, kCmdHelpTopics};
    KZUI::RegisterToolBarResource(kMainToolBar, bar);
    // Each text has two parts split by a newline: a full description, then a short name.
    static const std::pair<int, const char*> kTips[] = {
        {kCmdFileNew, "Create a new deck\nNew"},
        {kCmdFileOpen, "Open an existing deck\nOpen"},
        {kCmdFileSave, "Save the active deck\nSave"},
        {kCmdBuildDeck, "Build a new deck from the visible cards\nBuild Me a Deck"},
        {kCmdAddPileTile, "Add a pile tile to the active deck\nAdd Pile Tile"},
        {kCmdOptions, "Show or hide the options\nOptions"},
        {kCmdHelpTopics, "List Help topics\nHelp Topics"},
    };
    for (const auto& [id, text] : kTips) KZUI::RegisterStringResource(id, text);
}

int LoadToolBarPictures() {
    static const std::pair<int, const char*> kStrips[] = {
        {kMainToolBar, "editor\\MainToolBar.bmp"},
        {kSortEditorToolBar, "editor\\SortToolBar.bmp"},
    };
    int taken = 0;
    for (const auto& [id, name] : kStrips) {
        // A strip is skipped if its file gives no image or nothing is registered under its id. The
        // drawn picture, if there is one, then stays in use.
        CDIB* dib = GetImage(name, 2);
        const QImage* plain = KZUI::FindBitmapResource(id);
        if (!dib || !plain) continue;
        QImage strip = DibToQImage(*dib);
        // Buttons are cut from the strip by position, so a strip of another size would show
        // shifted or missing pictures. It is logged and the registered one is kept.
        if (strip.size() != plain->size()) {
            Log(2) << "Tool bar pictures " << name << " are " << strip.width() << " x "
                   << strip.height() << ", not " << plain->width() << " x " << plain->height()
                   << std::endl;
            continue;
        }
        // This replaces the picture that plain was looked up from, so plain must not be read after
        // this call.
        KZUI::RegisterBitmapResource(id, std::move(strip));
        ++taken;
    }
    return taken;
}
