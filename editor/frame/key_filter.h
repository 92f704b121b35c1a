#pragma once
// The application's key filter: every key release stops here, whatever
// window it was for; releasing F11 reads the card texts and the skins
// again. Key presses and characters go on to the windows.
#include <QObject>

class CKeyReleaseFilter : public QObject {
public:
    // Counts the F11 reloads (one per release, not per widget it passes).
    int Reloads() const { return m_reloads; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_reloads = 0;
};
