/*
 * Drives Qt colour controls with simulated key presses and judges them by their text, their beep
 * count and the pixels of a grabbed parent window. The edit tests check how masked characters are
 * dropped and how that meets the length limit. The list-box tests share a fixture whose blue
 * parent is shown before a list is made, so unpainted areas come out blue. Colours handed to the
 * list hold red in the low byte: 0x0000FF there is painted as QColor(255, 0, 0).
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "graphics/color_edit.h"

namespace {

TEST(MaskedEditTest, RefusesExactlyTheMaskCharactersInAnyOrder) {
    for (const char* mask : {"; ,", ", ;", " ,;", ";, "}) {
        CMaskedEdit edit;
        edit.SetMask(mask);
        EXPECT_EQ(edit.Mask(), " ,;"); // sorted
        edit.show();
        QTest::keyClicks(&edit, "a;b c,d");
        EXPECT_EQ(edit.text().toStdString(), "abcd") << mask;
        // Seven keys are sent and three of them, the semicolon, the space and the comma, are in
        // the mask; each refused key beeps once.
        EXPECT_EQ(edit.Beeps(), 3);
        std::string others;
        for (char c = 33; c < 127; ++c)
            if (c != ';' && c != ',') others += c;
        edit.clear();
        QTest::keyClicks(&edit, QString::fromStdString(others));
        EXPECT_EQ(edit.text().toStdString(), others);
        EXPECT_EQ(edit.Beeps(), 3);
    }
}

TEST(MaskedEditTest, FilteredTextAgainstTheLimit) {
    CMaskedEdit edit;
    edit.setMaxLength(5);
    edit.SetMask(";,");
    // Masked characters go first and the limit applies to what is left: "abcdef" is cut to
    // "abcde". Cutting first would keep "a;b,c" and end as "abc".
    edit.SetFilteredText("a;b,c;d,e;f");
    EXPECT_EQ(edit.text().toStdString(), "abcde");
    edit.SetFilteredText("x;y");
    EXPECT_EQ(edit.text().toStdString(), "xy");
    CMaskedEdit plain;
    plain.setMaxLength(5);
    plain.SetFilteredText("a;b,c;d");
    EXPECT_EQ(plain.text().toStdString(), "a;b,c");
    // Typing at the limit only beeps.
    plain.show();
    // Drops any selection: a key typed over selected text would replace it and so fit within the
    // limit.
    plain.end(false);
    QTest::keyClicks(&plain, "z");
    EXPECT_EQ(plain.text().toStdString(), "a;b,c");
    EXPECT_EQ(plain.Beeps(), 1);

    std::string text = "1;2;3";
    EXPECT_EQ(RemoveChars(text, ""), 0);
    EXPECT_EQ(RemoveChars(text, ";"), 2);
    EXPECT_EQ(text, "123");
}

TEST(ColorEditTest, DefaultsAndTransparency) {
    CColorEdit edit;
    EXPECT_EQ(edit.TextColor(), 0x000000u);
    EXPECT_EQ(edit.BackColor(), 0xF5F5F5u); // whitesmoke
    // The constructor takes the background first and the text colour second.
    CColorEdit given(0x112233, 0x445566);
    EXPECT_EQ(given.TextColor(), 0x445566u);
    EXPECT_EQ(given.BackColor(), 0x112233u);
    // A transparent edit lets the parent's paint show through.
    QWidget parent;
    parent.resize(120, 40);
    QPalette p;
    p.setColor(QPalette::Window, QColor(0, 0, 255));
    parent.setPalette(p);
    parent.setAutoFillBackground(true);
    CColorEdit* clear = new CColorEdit(0xFFFFFF, 0);
    clear->setParent(&parent);
    clear->setGeometry(0, 0, 120, 40);
    clear->SetTransparent(true);
    parent.show();
    EXPECT_EQ(parent.grab().toImage().pixelColor(110, 30), QColor(0, 0, 255));
    clear->SetTransparent(false);
    EXPECT_EQ(parent.grab().toImage().pixelColor(110, 30), QColor(255, 255, 255));
}

// A list box on a blue parent, items 20 pixels high.
class ColorListTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(140, 80);
        QPalette p;
        p.setColor(QPalette::Window, QColor(0, 0, 255));
        parent.setPalette(p);
        parent.setAutoFillBackground(true);
        parent.show();
    }
    CColorListBox* Make(unsigned style) {
        auto* list = new CColorListBox(style);
        list->setParent(&parent);
        list->setGeometry(0, 0, 140, 80);
        list->SetItemHeight(20);
        // The parent is already visible, and Qt keeps a child added then hidden until it is shown
        // itself.
        list->show();
        return list;
    }
    // The leftmost column in the rows that holds the colour, or -1.
    static int LeftmostOf(const QImage& image, int top, int bottom, QColor colour) {
        // Columns form the outer loop, so the first hit has the smallest x. The match is exact, so
        // blended glyph edges don't count; bottom is exclusive.
        for (int x = 0; x < image.width(); ++x)
            for (int y = top; y < bottom; ++y)
                if (image.pixelColor(x, y) == colour) return x;
        return -1;
    }
    QWidget parent;
};

TEST_F(ColorListTest, SwatchTextAndTheParentsPaint) {
    CColorListBox* list = Make(0);
    EXPECT_EQ(list->AddItem("Swatch", 0xFFFFFF, 0x008000, 0x0000FF), 0);
    EXPECT_EQ(list->AddItem("Plain", 0xFFFFFF, kNoItemColour), 1);
    const QImage image = parent.grab().toImage();
    const QColor red(255, 0, 0), black(0, 0, 0), green(0, 128, 0), blue(0, 0, 255);
    // The 12 x 12 swatch at (4, 4), framed in black.
    EXPECT_EQ(image.pixelColor(4, 4), black);
    // Twelve pixels from 4 end at 15; the frame is one pixel thick, which leaves 5 to 14 for the
    // red fill.
    EXPECT_EQ(image.pixelColor(15, 15), black);
    EXPECT_EQ(image.pixelColor(15, 4), black);
    EXPECT_EQ(image.pixelColor(5, 5), red);
    EXPECT_EQ(image.pixelColor(14, 14), red);
    EXPECT_NE(image.pixelColor(3, 3), black);
    EXPECT_NE(image.pixelColor(16, 16), red);
    EXPECT_NE(image.pixelColor(16, 16), black);
    // The text and its background start 20 pixels in.
    EXPECT_EQ(image.pixelColor(19, 10), blue);
    EXPECT_EQ(image.pixelColor(20, 1), green);
    const int text = LeftmostOf(image, 0, 20, QColor(255, 255, 255));
    EXPECT_GE(text, 20);
    EXPECT_LT(text, 26);
    // No swatch: the text starts at the left edge; no background: the
    // parent shows.
    EXPECT_LT(LeftmostOf(image, 20, 40, QColor(255, 255, 255)), 4);
    EXPECT_EQ(image.pixelColor(130, 30), blue);
    EXPECT_EQ(image.pixelColor(130, 70), blue); // below the items
}

TEST_F(ColorListTest, StyleTwoInvertsASelectedItem) {
    for (unsigned style : {0u, 2u}) {
        CColorListBox* list = Make(style);
        list->AddItem("Selected", 0x000000, 0xFFFFFF);
        list->setCurrentRow(0);
        const QImage image = parent.grab().toImage();
        const QColor back = style == 2 ? QColor(0, 0, 0) : QColor(255, 255, 255);
        const QColor ink = style == 2 ? QColor(255, 255, 255) : QColor(0, 0, 0);
        EXPECT_EQ(image.pixelColor(130, 10), back) << style;
        EXPECT_GE(LeftmostOf(image, 0, 20, ink), 0) << style;
        // Without this the parent would keep the first list, and it would still lie under the
        // second one in the next grab.
        delete list;
    }
}

TEST_F(ColorListTest, ItemDataAndPointers) {
    CColorListBox* list = Make(0);
    int a = 0, b = 0;
    list->addItem("bare"); // an item without data
    EXPECT_EQ(list->GetItemColors(0), CColorListBox::DefaultItemColors());
    // Colours can't be changed on an item without data: -1 is returned in place of the row, and
    // the defaults stay.
    EXPECT_EQ(list->SetItemColors(0, 1, 2, 3), -1);
    EXPECT_EQ(list->GetSwatchColor(0), kNoItemColour);
    list->SetItemPointer(0, &a);
    EXPECT_EQ(list->GetItemPointer(0), &a);
    EXPECT_EQ(list->GetItemColors(0), CColorListBox::DefaultItemColors());
    EXPECT_EQ(list->AddItem("x", 5, 6, 7), 1);
    // Pointer and colours are kept side by side: the colour change that follows returns the row
    // and leaves this pointer in place.
    list->SetItemPointer(1, &b);
    EXPECT_EQ(list->SetItemColors(1, 8, 9, 10), 1);
    EXPECT_EQ(list->GetItemColors(1), std::make_pair(8u, 9u));
    EXPECT_EQ(list->GetSelectedPointer(), nullptr);
    list->setCurrentRow(1);
    EXPECT_EQ(list->GetSelectedPointer(), &b);
    EXPECT_EQ(InvertColour(kNoItemColour, true), kNoItemColour);
    // Inverts the low 24 bits and clears the top byte: 0x345678 becomes 0xCBA987. The no-colour
    // value above passes through unchanged.
    EXPECT_EQ(InvertColour(0x12345678, true), 0x00CBA987u);
    EXPECT_EQ(InvertColour(0x123456, false), 0x123456u);
}

} // namespace
