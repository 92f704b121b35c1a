#pragma once
// The launch progress window on the user-interface thread: it shows the
// progress thread's state and repaints whenever that thread pumps.
#include <QDialog>
#include <memory>
#include <vector>

#include "graphics/attributes.h"
#include "graphics/text_progress.h"
#include "shell/progress_state.h"

class QTimer;

// What the launch dialog is built from: the counter record handed to the
// timed progress state, the dialog template and the names of the three
// step pictures, in the order of the picture table.
struct SMageProgressRecords {
    SFormatData counter;
    int dialogTemplate;
    const char* bitmaps[3];
};
const SMageProgressRecords& MageProgressRecords();

// The client's launch dialog state: the eight steps, the counter record,
// the three step pictures and the three colour triples.
std::unique_ptr<CTimedProgressDlg> MakeMageProgressState();
// The factory the progress thread is given (null without state).
std::unique_ptr<IThreadWindow> MageProgressFactory(void* userValue);

// The window that shows the thread's state: caption "Launching Game",
// one row of picture, label and bar per step, hidden until shown.
class CMageProgressDlg : public QDialog {
public:
    explicit CMageProgressDlg(const CHasWndThread& thread, QWidget* parent = nullptr);
    ~CMageProgressDlg() override;
    // Reads the thread's state and shows it when it changed.
    void Refresh();
    const SProgressView& Shown() const { return m_view; }
    CTimedProgressGrp* Row(int i) const;
    // The three step pictures the rows share, and the counter record.
    const SIconTable& Pictures() const { return *m_pictures.Get(); }
    const SFormatData& Counter() const { return *m_format.Get(); }

private:
    const CHasWndThread& m_thread;
    SProgressView m_view;
    bool m_haveView = false;
    std::vector<std::unique_ptr<CTimedProgressGrp>> m_rows;
    TLocalAttr<SFormatData> m_format;
    TLocalAttr<SIconTable> m_pictures;
    TLocalAttr<SColorTable> m_colours;
    TLocalAttr<unsigned> m_period;
    QTimer* m_poll = nullptr;
};
