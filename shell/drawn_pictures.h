#pragma once
// Pictures found where a window draws them, as a player finds them on the
// screen: a grab of the window searched for the pixels of an image. The
// game's play-through steps act only where these searches find something.
#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

class CDIB;
class QWidget;

// The window as it shows now: its own painting and its children's.
QImage GrabWindow(QWidget* window);

// A picture in the colours the screen shows it in: the game draws its
// pictures from 16-bit copies, so the picture goes through one too.
QImage ScreenColours(CDIB* picture);

struct SDrawnPicture {
    QRect at;         // where the picture lies in the grab
    double share = 0; // of its pixels, the part that shows unchanged
};

// Where `picture` is drawn inside `area` of `shown`: the place where the
// largest share of its pixels shows unchanged, found when that share is at
// least `least`. The pictures' key colour (magenta) is the ground showing
// through and is not looked for; a picture may stand a little over the
// area's edge (or the grab's) by what the share allows.
std::optional<SDrawnPicture> FindDrawnPicture(const QImage& shown, const QImage& picture,
                                              const QRect& area, double least);

// Every place inside `area` where the picture shows with `least` of its
// pixels, places that overlap a better one left out; best first.
std::vector<SDrawnPicture> FindAllDrawn(const QImage& shown, const QImage& picture,
                                        const QRect& area, double least);
