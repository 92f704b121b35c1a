/*
 * Shows a frameless window with a small animation on its background. Show creates it only if both
 * of its pictures are found; initialising then loads five frames and starts a timer. Each tick
 * takes the next index from the counter, copies that frame into the background picture and
 * repaints that area alone. OnDestroy stops the timer before the pictures are released.
 */
#include "windowing/connecting_dlg.h"

#include "foundation/folders.h"
#include "graphics/dib.h"
#include "graphics/named_picture.h"

namespace {
constexpr const char* kFolder = "intrface\\connections\\";
constexpr int kTemplate = 602;
const CPoint kKindAt(6, 121);
const CPoint kFrameAt(97, 0);
} // namespace

std::string ConnectKindName(int kind) {
    static const char* names[5] = {"2Browser", "2Quillmark", "2Fenwarden", "2Player", "2Server"};
    return kind >= 0 && kind < 5 ? names[kind] : "";
}

// Runs back and forth without repeating the ends: from 0 upwards with a count of 5 it gives 1, 2,
// 3, 4, 3, 2, 1, 0, 1. A count of 1 or less stays at 0, as turning round would still step outside.
int SFrameCounter::Next() {
    if (count <= 1) return index = 0;
    if (index + direction < 0 || index + direction >= count) direction = -direction;
    index += direction;
    return index;
}

CConnectingDlg::CConnectingDlg(int kind, bool deleteOnDestroy, bool destroyOnDelete)
    : m_kind(kind), m_deleteOnDestroy(deleteOnDestroy), m_destroyOnDelete(destroyOnDelete) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    connect(&m_animation, &QTimer::timeout, this, [this] { Tick(); });
}

CConnectingDlg::~CConnectingDlg() {
    m_animation.stop();
    m_deleteOnDestroy = false; // already going
    if (m_destroyOnDelete) OnDestroy();
}

bool CConnectingDlg::Show() {
    const std::string kindName = std::string(kFolder) + ConnectKindName(m_kind) + ".bmp";
    const std::string background = std::string(kFolder) + "Connex.bm_";
    for (const std::string& name : {kindName, background})
        if (FindFileReporting(kDirBitmaps, name, "CantFindConnectImage", 3).empty()) return false;
    if (!Create(background, kindName, kKindAt, 0, false, nullptr, false, CPoint())) return false;
    PaintNow();
    return true;
}

bool CConnectingDlg::OnInitDialog() {
    CJustImageDlg::OnInitDialog();
    for (int i = 0; i < 5; ++i) {
        const std::string name = std::string(kFolder) + std::to_string(i + 1) + ".bmp";
        const std::string path = FindFileReporting(kDirBitmaps, name, "CantFindConnectImage", 3);
        auto frame = std::make_unique<CDIB>();
        // A frame that fails to load leaves its slot empty, and Tick skips that turn.
        if (!path.empty() && frame->LoadFile(path)) m_frames[i] = std::move(frame);
    }
    raise();
    m_animation.start(200);
    return true;
}

void CConnectingDlg::Tick() {
    const int i = m_counter.Next();
    SNamedPicture* background = Background();
    if (!m_frames[i] || !background || !background->dib) return;
    m_frames[i]->Blit(background->dib.get(), kFrameAt, CPoint(), CSize(), kBlitCopy);
    const CSize size = m_frames[i]->GetSize();
    repaint(kFrameAt.x, kFrameAt.y, size.cx, size.cy);
}

void CConnectingDlg::OnDestroy() {
    m_animation.stop();
    CJustImageDlg::OnDestroy();
    // The deletion waits for the event loop because this object's own methods are still running.
    if (m_deleteOnDestroy) deleteLater();
}
