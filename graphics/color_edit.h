#pragma once
// Edits and a list box with colours of their own: CColorEdit (text and
// background colours, or a transparent background), CMaskedEdit (refuses a
// set of characters) and CColorListBox (owner-drawn items with their own
// colours, a swatch and a user pointer).
#include <QLineEdit>
#include <QListWidget>
#include <cstdint>
#include <string>

#include "foundation/geometry.h"
#include "foundation/ui/owner_draw.h"
#include "graphics/draw_dc.h"

class CColorEdit : public QLineEdit {
public:
    // A text colour of 0 becomes colour-table entry 0 (black), a background
    // of 0 entry 100 (whitesmoke).
    CColorEdit(std::uint32_t background = 0, std::uint32_t text = 0);

    void SetTransparent(bool on);
    bool IsTransparent() const { return m_transparent; }
    void SetColors(std::uint32_t background, std::uint32_t text);
    std::uint32_t TextColor() const { return m_textColour; }
    std::uint32_t BackColor() const { return m_backColour; }
    // The parent repaints what shows through under this control.
    virtual void RefreshBackground(bool erase);

private:
    void ApplyColours();

    bool m_transparent = false;
    std::uint32_t m_textColour;
    std::uint32_t m_backColour;
};

// Sorts in signed byte order.
void SortChars(std::string& text);
bool ContainsChar(const std::string& sorted, char c);
// Removes every character of the sorted set; answers how many went.
int RemoveChars(std::string& text, const std::string& sorted);

class CMaskedEdit : public QLineEdit {
public:
    CMaskedEdit();
    void SetMask(const std::string& mask);
    const std::string& Mask() const { return m_mask; }
    // The text without the mask's characters, cut to the text limit.
    void SetFilteredText(const std::string& text);
    void Refilter();
    // Each refusal and each reached limit beeps; tests count them.
    int Beeps() const { return m_beeps; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Beep();

    std::string m_mask;
    int m_beeps = 0;
};

// An item's own colours; -1 (kNoItemColour) means none.
inline constexpr std::uint32_t kNoItemColour = 0xFFFFFFFFu;

struct SColorItem {
    std::uint32_t text;
    std::uint32_t background;
    std::uint32_t swatch;
    void* pointer = nullptr;
};

// Owner-draw request: item, action, state, context and item rectangle.
struct SDrawItemStruct {
    int item = -1;
    unsigned action = ODA_DRAWENTIRE;
    unsigned state = 0;
    CDrawDC* dc = nullptr;
    CRect rect;
};

std::uint32_t InvertColour(std::uint32_t colour, bool invert);

class CColorListBox : public QListWidget {
public:
    // Bit 1 focus rectangle on a focus change, bit 2 selected items
    // inverted, bit 4 focus rectangle on a selection change.
    explicit CColorListBox(unsigned style = 0);
    ~CColorListBox() override;

    // The new index, or a negative error with no data made.
    int AddItem(const std::string& text, std::uint32_t textColour, std::uint32_t background,
                std::uint32_t swatch = kNoItemColour);
    int SetItemColors(int index, std::uint32_t textColour, std::uint32_t background,
                      std::uint32_t swatch);
    std::pair<std::uint32_t, std::uint32_t> GetItemColors(int index) const;
    std::uint32_t GetSwatchColor(int index) const;
    void* GetItemPointer(int index) const;
    void* GetSelectedPointer() const;
    void SetItemPointer(int index, void* pointer);
    std::string ItemText(int index) const;
    // Removes the items, freeing their data.
    void ResetContent();
    bool DeleteString(int index);

    virtual void DrawItem(SDrawItemStruct& request);
    virtual void RefreshBackground(bool erase);
    unsigned Style() const { return m_style; }
    // The item height every row gets.
    void SetItemHeight(int height);

    static std::pair<std::uint32_t, std::uint32_t> DefaultItemColors();

private:
    SColorItem* Data(int index) const;
    void DrawSwatch(SDrawItemStruct& request);
    void DrawItemText(SDrawItemStruct& request);
    void DrawFocus(SDrawItemStruct& request);

    class CDelegate;
    unsigned m_style;
    int m_itemHeight = 0;
};
