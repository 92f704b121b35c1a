#pragma once
// The animated "connecting" window shown while a slow swap or a program
// launch runs: a background with the picture of what is being reached and
// a five-frame animation that runs back and forth.
#include <QTimer>
#include <array>
#include <memory>
#include <string>

#include "windowing/just_image_dlg.h"

class CDIB;

// 0 "2Browser", 1 "2Quillmark", 2 "2Fenwarden", 3 "2Player", 4 "2Server".
std::string ConnectKindName(int kind);

// Counts 0..count-1 back and forth: from 0 it goes 1, 2, ... count-1,
// count-2, ... 0, 1, ...
struct SFrameCounter {
    int count = 5;
    int index = 0;
    int direction = 1;
    int Next();
};

class CConnectingDlg : public CJustImageDlg {
public:
    CConnectingDlg(int kind, bool deleteOnDestroy, bool destroyOnDelete);
    ~CConnectingDlg() override;

    // False, with no window, when a picture is missing.
    bool Show();
    bool OnInitDialog() override;
    // One step of the animation (the timer's tick).
    void Tick();
    int FrameIndex() const { return m_counter.index; }
    CDIB* Frame(int i) const { return m_frames[i].get(); }

protected:
    void OnDestroy() override;

private:
    int m_kind;
    bool m_deleteOnDestroy;
    bool m_destroyOnDelete;
    std::array<std::unique_ptr<CDIB>, 5> m_frames;
    SFrameCounter m_counter;
    QTimer m_animation;
};
