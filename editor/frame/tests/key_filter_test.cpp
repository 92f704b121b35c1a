#include "editor/frame/key_filter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// An edit that records the key events it gets.
class CWatchedEdit : public QLineEdit {
public:
    int presses = 0;
    int releases = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        ++presses;
        QLineEdit::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        ++releases;
        QLineEdit::keyReleaseEvent(e);
    }
};

TEST(KeyFilter, ReleasesNeverReachAnEditWhilePressesAndCharactersDo) {
    CKeyReleaseFilter filter;
    qApp->installEventFilter(&filter);
    CWatchedEdit edit;
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, "ab");
    QTest::keyClick(&edit, Qt::Key_Escape);
    QTest::keyClick(&edit, Qt::Key_F11);
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(edit.text().toStdString(), "ab");
    EXPECT_EQ(edit.presses, 4);
    EXPECT_EQ(edit.releases, 0);
    // F11 reloads once per release; the other keys never.
    EXPECT_EQ(filter.Reloads(), 1);

    // Without the filter the edit gets its releases again.
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(edit.releases, 1);
}

} // namespace
