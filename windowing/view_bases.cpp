/*
 * Loads and paints the pictures of full-window views and ties those views to one registered main
 * window. Pictures load in the constructors; a swap view's Init then makes it a child of the main
 * window and runs the virtual OnInitialUpdate, which sizes it from the background. A paint event
 * wraps a QPainter in a CDrawDC and calls OnDraw, which lays down the background and then
 * DrawOver. SetShellMainWindow has to come before Init, as the swap and HTML views return false
 * without a main window.
 */
#include "windowing/view_bases.h"

#include <QPainter>
#include <QPointer>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/ui/window_utils.h"
#include "foundation/version_info.h"
#include "graphics/dib.h"
#include "graphics/double_buffer.h"
#include "graphics/draw_dc.h"
#include "graphics/image_dc.h"
#include "graphics/named_picture.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"

namespace {

// A QPointer turns null by itself when the widget is deleted, so Init sees "no main window" and
// not a stale pointer.
QPointer<QWidget> g_mainWindow;

// A picture of the bitmaps folder; a miss squawks "CantFindView".
std::unique_ptr<SNamedPicture> ViewPicture(const std::string& name) {
    // An empty name skips both the lookup and the load. The result is a picture object in every
    // case, even after a failed load, so callers test Loaded and not just the pointer.
    std::string path;
    if (!name.empty()) path = FindAppFile(kDirBitmaps, name, "CantFindView");
    auto picture = std::make_unique<SNamedPicture>(path, CPoint(0, 0));
    if (!path.empty() && !picture->Load()) Log(2) << "Can't load " << path << std::endl;
    return picture;
}

bool Loaded(const std::unique_ptr<SNamedPicture>& p) {
    return p && p->dib;
}

} // namespace

QWidget* ShellMainWindow() {
    return g_mainWindow.data();
}

void SetShellMainWindow(QWidget* window) {
    g_mainWindow = window;
}

// --- CBmpBackgroundView

CBmpBackgroundView::CBmpBackgroundView(const std::string& backgroundPath, int templateId,
                                       bool doubleBuffered)
    : m_background(std::make_unique<SNamedPicture>(backgroundPath, CPoint(0, 0))),
      m_wantBuffer(doubleBuffered), m_templateId(templateId) {
    // A failed load is only logged. The view lives on with BackgroundSize (0, 0), and
    // OnInitialUpdate then neither fits the window nor makes a buffer.
    if (!backgroundPath.empty() && !m_background->Load())
        Log(2) << "Can't load " << backgroundPath << std::endl;
}

// Defined here, where the picture and buffer types are complete; the header only declares them,
// and unique_ptr needs the full type to delete.
CBmpBackgroundView::~CBmpBackgroundView() = default;

void CBmpBackgroundView::OnInitialUpdate() {
    if (!Loaded(m_background)) return;
    m_background->FitWindow(this);
    if (m_wantBuffer) {
        m_buffer = std::make_unique<CDoubleBuffer>();
        m_buffer->Create(this, m_background->size);
    }
}

CSize CBmpBackgroundView::BackgroundSize() const {
    return Loaded(m_background) ? m_background->size : CSize(0, 0);
}

void CBmpBackgroundView::OnDraw(CDrawDC* dc) {
    if (!dc) return;
    // Background and DrawOver share one target, so Flush has to come after both or the overlay
    // would be missing from the window.
    CDrawDC* target = m_buffer ? m_buffer->DC(dc) : dc;
    if (Loaded(m_background)) PaintBackground(target);
    DrawOver(target);
    if (m_buffer) m_buffer->Flush(dc);
}

void CBmpBackgroundView::PaintBackground(CDrawDC* dc) {
    // Each paint would convert the whole picture again: it is converted
    // once, until BackgroundChanged, and drawn as it is.
    const CSize size = m_background->dib->GetSize();
    QPainter* painter = dc->Painter();
    if (painter && size.cx > 0 && size.cy > 0) {
        if (m_painted.isNull()) m_painted = DibToQImage(*m_background->dib);
        if (!m_painted.isNull()) {
            painter->drawImage(m_background->position.x, m_background->position.y, m_painted);
            return;
        }
    }
    // Reached when there is no painter, the picture has an empty side or the conversion gave a
    // null image.
    m_background->Paint(dc);
}

void CBmpBackgroundView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CDrawDC dc(&painter);
    OnDraw(&dc);
}

// --- CFWSwapView

CFWSwapView::CFWSwapView(const std::string& panelPath, int templateId,
                         const std::string& backgroundPath, bool doubleBuffered)
    : CBmpBackgroundView(backgroundPath.empty()
                             ? FindAppFile(kDirBitmaps, kStandardBackground, "CantFindView")
                             : backgroundPath,
                         templateId, doubleBuffered),
      m_panel(ViewPicture(panelPath)) {
    // Enter and Escape reach the view when no control has the focus.
    setFocusPolicy(Qt::StrongFocus);
}

CFWSwapView::~CFWSwapView() {
    // Inside a destructor the call resolves to this class's own ReleaseResources. The widget base
    // still exists here, so its update() is valid.
    ReleaseResources();
}

void CFWSwapView::OnInitialUpdate() {
    CBmpBackgroundView::OnInitialUpdate();
    if (!Loaded(m_panel)) return;
    // Right-aligned: an 800 wide background and a 232 wide panel give x = 568.
    m_panel->position = CPoint(BackgroundSize().cx - m_panel->size.cx, 0);
}

void CFWSwapView::DrawOver(CDrawDC* dc) {
    // The panel pointer is null only after ReleaseResources, which therefore removes the two texts
    // as well. A panel that merely failed to load still gets them.
    if (!m_panel) return;
    if (m_panel->dib) m_panel->Paint(dc);
    QPainter* painter = dc->Painter();
    if (!painter) return;
    painter->save();
    dc->SetBkMode(1); // transparent
    dc->SetTextColor(GetUIColourByIndex(6));
    // Without font 24 the texts use whatever font is already selected.
    if (CFont* font = GetFontById(24)) dc->SelectFont(font->Font());
    dc->DrawCentredText(CRect(CPoint(56, 571), CSize(160, 16)),
                        GetPrivateBuild() + " " + GetSpecialBuild());
    dc->DrawCentredText(CRect(CPoint(400, 571), CSize(160, 16)),
                        GetProductName() + " " + GetFileVersion());
    painter->restore();
}

bool CFWSwapView::Init(int index, BSwapVwManager* manager) {
    ISwapVw::Init(index, manager);
    QWidget* main = ShellMainWindow();
    if (!main) return false;
    setParent(main);
    hide();
    setGeometry(0, 0, 0, 0);
    KZUI::SetControlId(this, kPaneFirst + index);
    // Virtual, so a derived view builds its controls here, once its parent and control id are set.
    // The view is still hidden when Init returns.
    OnInitialUpdate();
    return true;
}

void CFWSwapView::ReleaseResources() {
    m_panel.reset();
    update();
}

void CFWSwapView::Destroy() {
    hide();
    // Later, as the view may be inside one of its own handlers.
    deleteLater();
}

// --- CFWHtmlView

CFWHtmlView::CFWHtmlView() = default;

bool CFWHtmlView::Init(int index, BSwapVwManager* manager) {
    ISwapVw::Init(index, manager);
    QWidget* main = ShellMainWindow();
    if (!main) return false;
    setParent(main);
    setGeometry(0, 0, 800, 600);
    KZUI::SetControlId(this, kPaneFirst + index);
    // Shown before OnInitialUpdate, unlike CFWSwapView, so an override works on a visible widget.
    show();
    OnInitialUpdate();
    return true;
}

void CFWHtmlView::Destroy() {
    hide();
    deleteLater();
}

// --- CFWSwapDlg

CFWSwapDlg::CFWSwapDlg(int templateId, QWidget* parent) : CWnd(parent), m_templateId(templateId) {}

bool CFWSwapDlg::Init(int index, BSwapVwManager* manager) {
    ISwapVw::Init(index, manager);
    // A top-level window of its own, hidden until the swap shows it, framed
    // as the main window whose place it takes.
    if (parentWidget()) setParent(nullptr);
    // Comes after the reparenting, because setParent changes the window type flags. A missing main
    // window is no failure here: the dialog keeps its own flags and Init still returns true.
    if (QWidget* main = ShellMainWindow()) setWindowFlags(main->windowFlags());
    hide();
    return true;
}

void CFWSwapDlg::Destroy() {
    hide();
    deleteLater();
}
