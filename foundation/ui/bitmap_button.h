#pragma once
// Bitmap buttons: a dialog's push button drawn as one of four pictures
// chosen by its state (pressed, else focused, else disabled, else up), each
// only when it was loaded. Attaching takes the dialog's own button over
// (its paint goes through the pictures), so its id, signals and place stay.
//
// Pictures are named resources: the installed loader finds the picture of
// a name (the media code reads "buttons\<name>.bmp" of the bitmaps folder).
#include <QImage>
#include <QObject>
#include <QPointer>
#include <string>

#include "foundation/ui/owner_draw.h"

class QAbstractButton;
class QPainter;
class QWidget;

namespace KZUI {

using NamedBitmapLoader = QImage (*)(const std::string& name);
// Installs the loader (none: no picture loads); answers the previous one.
NamedBitmapLoader SetNamedBitmapLoader(NamedBitmapLoader loader);
QImage LoadNamedBitmap(const std::string& name);

} // namespace KZUI

class CBitmapButton : public QObject {
public:
    CBitmapButton();
    ~CBitmapButton() override;

    // Takes the dialog's button of that id over; false when there is none,
    // it is not a button, or this object already has one.
    bool SubclassDlgItem(int id, QWidget* parent);
    // SubclassDlgItem, then the pictures caption + "U", "D", "F", "X", then
    // the size of the up picture. True when the up picture loaded.
    bool AutoLoad(int id, QWidget* parent);
    // The up picture is required; a named optional one that does not load
    // makes the answer false but keeps the others.
    bool LoadBitmaps(const std::string& up, const std::string& down = {},
                     const std::string& focus = {}, const std::string& disabled = {});
    // Gives the button the size of its up picture.
    void SizeToContent();

    // The button taken over, or none.
    QAbstractButton* GetWindow() const;
    std::string GetWindowText() const;
    // The picture the button's state shows now (a null image when none).
    QImage CurrentPicture() const;
    // The owner-draw state of the button now (ODS_ bits).
    unsigned CurrentState() const;
    // Selected, else focus, else disabled, else up; each only when loaded.
    QImage PictureForState(unsigned state) const;
    QImage& Picture(int which) { return m_pictures[which]; }
    bool HasPicture(int which) const { return !m_pictures[which].isNull(); }

    enum { kUp = 0, kDown = 1, kFocus = 2, kDisabled = 3 };

protected:
    // Paints the picture of the state; subclasses change the state first
    // or draw over it.
    virtual void DrawItem(unsigned state, QPainter& painter);
    // Called once the button has been taken over.
    virtual void OnAttached() {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractButton> m_button;
    QImage m_pictures[4];
};
