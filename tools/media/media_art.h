#pragma once
// The painted pictures of the generated media, as premultiplied ARGB
// images: card art, card frames, the board and its squares, structures,
// creatures and portraits, and the plates of the interface. The generator
// turns them into the bitmaps the client loads.
#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

namespace qvmedia::art {

// A house's colour (0 for none).
QColor HouseTint(int house);

// The art of a card, helper or scenario spell, 188 x 250: its icons from
// the art table over a backdrop in its house's colours.
QImage CardArt(int number, int house, const std::string& name);
// A set's big-card frame, 232 x 500; the credit band (rows 485..496) in
// the given colour.
QImage SetFrame(int set, QColor credit);
// The small card blanks: 94 x 125 (id 1) and 105 x 149 (id 2).
QImage CardBlank(int w, int h, bool costed);

// The board's backdrop, 800 x 600.
QImage Board();
// Terrain in a keyed 80 x 90 cell: the diamond in the bottom 40 rows,
// features rising above it. kind is a terrain kind name; frame of frames
// grows the features in, the last frame is the one that stays.
QImage TerrainCell(const std::string& kind, int frame, int frames);
// Outlines and highlights on the diamond: "select-short", "select-tall",
// "canmove", "aura-short", "aura-tall", "border-<corner>-<colour>".
QImage SquareMark(const std::string& what);
// A move arrow, 80 x 40, keyed: dir one of NE NW SE SW N S E W, length 1
// or 2; open arrows are yellow, blocked ones red.
QImage Arrow(const std::string& dir, int length, bool open);
// Structures on a square, 80 x 90: town or colony, red, blue or neutral,
// lit when it has novices to train.
QImage Structure(bool town, int side, bool lit);
// A keep part (80 x 90): "center", "NE", "NW", "SE", "SW".
QImage KeepPart(const std::string& part);
// A house's whole keep, 240 x 190, standing on its five squares with its
// bottom through the front squares' bottom vertices; the mask is its
// silhouette.
QImage Keep(int house, bool mask, bool lit = false);
// Globe and whirlpool of the board's corners, and the edge indicators.
QImage CornerObject(const std::string& what, int w, int h);

// A creature figure in a 90 x 90 frame: the icon in its tint on a base
// ring of the ring colour; the pose of the frame of a walk (4 frames) or
// an attack (3 frames), facing the viewer (down) or away (up).
QImage CreatureFrame(const std::string& icon, QColor tint, QColor ring, bool attack, int frame,
                     bool up);
// A portrait of the icon on a painted backdrop; mood 0 fine, 1 hurt, 2 badly hurt.
QImage Portrait(const std::string& icon, QColor tint, int w, int h, int mood,
                std::uint32_t seed);

// A painted plate: bevelled, textured, in the face colour; state 'U' up,
// 'D' down, 'F' focused, 'X' disabled.
QImage Plate(int w, int h, QColor face, char state, std::uint32_t seed);
// A panel or dialog background: a framed, textured surface.
QImage Panel(int w, int h, QColor face, std::uint32_t seed);
// The splash view's painted scene, 800 x 600.
QImage SplashScene();
// Large lettering in gold with a dark halo, centred in the box.
void PaintTitle(QImage& image, const QString& text, QRectF box, int pixels);
// An icon on a transparent picture of the size, for keyed pictures.
QImage IconPicture(const std::string& icon, QColor tint, int w, int h);
// A mana sphere's orb, drawn into a square of the size.
QImage ManaOrb(int sphere, int size);

// The icon chosen for a picture's file name (its words), for pictures
// that have no special drawing.
std::string IconForName(const std::string& name);

} // namespace qvmedia::art
