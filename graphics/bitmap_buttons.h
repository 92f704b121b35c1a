#pragma once
// Buttons drawn from pictures: a check box of bitmap-button pictures (and
// one bound to a user option), a bitmap button whose enabled look is chosen
// apart from the window's state, one whose four pictures are loaded by a
// base name and can carry a caption, and an owner-drawn button showing a
// packed bitmap with an optional raised edge and frame.
#include <QPushButton>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/geometry.h"
#include "foundation/ui/bitmap_button.h"
#include "graphics/color_edit.h"

class CDIB;
class CFont;

class CBmpCheckButton : public CBitmapButton {
public:
    virtual void SetCheck(bool checked);
    virtual bool Toggle();
    bool GetCheck() const { return m_checked; }

protected:
    void DrawItem(unsigned state, QPainter& painter) override;
    // A click toggles the box.
    void OnAttached() override;

private:
    bool m_checked = false;
};

// Bound to the string option of its name under "Options": checked only
// for "on". Read once when made; written on every change.
class CRegCheckButton : public CBmpCheckButton {
public:
    CRegCheckButton(std::string optionName, bool defaultOn);
    bool LoadState(bool defaultOn);
    void SaveState(bool checked);
    void SetCheck(bool checked) override;
    bool Toggle() override;
    // The option's name, shown on the switch's face.
    const std::string& OptionName() const { return m_option; }

protected:
    void DrawItem(unsigned state, QPainter& painter) override;

private:
    std::string m_option;
};

class CBmpEnaButton : public CBitmapButton {
public:
    virtual void DrawOverlay(CDrawDC* dc);
    virtual void SetEnabledLook(bool look);
    virtual void EnableWithLook(bool enable, bool look);
    bool EnabledLook() const { return m_enabledLook; }

protected:
    void DrawItem(unsigned state, QPainter& painter) override;

private:
    // A new button looks disabled until given the enabled look.
    bool m_enabledLook = false;
};

// Centred on one line in the rectangle, or in the window's client area.
void DrawCentredText(QWidget* window, CDrawDC* dc, const std::string& text, const QFont& font,
                     std::uint32_t colour, const CRect* rect = nullptr);

class CBmpTextButton : public CBitmapButton {
public:
    // 0 normal, 1 selected, 2 focus, 3 disabled; none for another number
    // or a picture not loaded.
    QImage* GetBitmap(int n);
    int CountBitmaps() const;
    // base + "U", "D", "F" and "X": 4 when all loaded, else how many did.
    int LoadBitmapSet(const std::string& base, bool sizeToContent);
    CSize SizeToBitmaps();
    // The caption rendered into each loaded picture: colour -1 black, no
    // font font 4. Answers how many pictures were written.
    int DrawLabel(const std::string& text, std::uint32_t colour = 0xFFFFFFFFu,
                  CFont* font = nullptr);
};

inline constexpr std::uint32_t WS_CHILD = 0x40000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t BS_OWNERDRAW = 0x0000000Bu;

class QWidget;

// A picture button's place: id, position, size (0 x 0: the picture's),
// picture and parent.
struct SButtonLayout {
    int id = 0;
    CPoint position;
    CSize size;
    CDIB* picture = nullptr;
    QWidget* parent = nullptr;
    void Fill(int buttonId, CPoint at, CDIB* dib, QWidget* parentWindow);
    CSize Size() const;
};

class CDIBButton : public QPushButton {
public:
    // Style bits: 1 raised edge, 2 black frame, 8 pressed look while held,
    // 0x10 a non-zero size becomes the picture's plus 6 x 6.
    CDIBButton();
    // Window style -1: child and owner-drawn, not visible.
    CDIBButton(QWidget* parent, int id, CDIB* picture, std::int64_t windowStyle, CPoint position,
               CSize size, unsigned style, CDIB* alternate = nullptr);
    CDIBButton(QWidget* parent, int id, CDIB* picture, CPoint position, CSize size,
               unsigned style, CDIB* alternate = nullptr);

    bool CreateButton(QWidget* parent, int id, CDIB* picture, std::int64_t windowStyle,
                      CPoint position, CSize size, unsigned style, CDIB* alternate);
    virtual bool IsCentred() const { return true; }
    virtual bool CreateFromLayout(const SButtonLayout& layout);
    void SizeToPicture();
    void ShowAlternate(bool on);
    bool IsPressed(const SDrawItemStruct& request) const;
    unsigned Style() const { return m_style; }
    CDIB* Picture() const { return m_picture; }
    // Not owned; the caller repaints.
    void SetPicture(CDIB* picture) { m_picture = picture; }

    virtual void DrawItem(SDrawItemStruct& request);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawEdge3D(CDrawDC& dc, CRect& rect, int width, const SDrawItemStruct& request);
    void DrawFrame(CDrawDC& dc, CRect& rect, int width, std::uint32_t colour);

    CDIB* m_picture = nullptr;
    CDIB* m_alternate = nullptr;
    bool m_showAlternate = false;
    unsigned m_style = 8;
};

// Keep the window's top-left corner; take the size (no repaint).
void ResizeWindow(QWidget* window, CSize size);
// A width or height of -1 keeps the current one.
void MoveAndSizeWindow(QWidget* window, CPoint position, CSize size);
