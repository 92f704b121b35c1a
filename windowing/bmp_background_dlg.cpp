/*
 * Runs dialogs whose window takes the size of a background picture. SetUp stores the settings and
 * loads the picture, and exec or CreateModeless then initialises once, guarded by m_initialised,
 * which fits the window and makes the buffer if one was asked for. The end of a run releases
 * picture and buffer but keeps the picture's name, so that after ResetInit the next run can load
 * it again. Painting on screen and into an image share PaintInto, which draws the background first
 * and then whatever a derived class adds in PaintOver.
 */
#include "windowing/bmp_background_dlg.h"

#include <filesystem>

#include <QPainter>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "foundation/ui/window_utils.h"
#include "graphics/dib.h"
#include "graphics/double_buffer.h"
#include "graphics/draw_dc.h"
#include "graphics/named_picture.h"

CBmpBackgroundDlg::CBmpBackgroundDlg(const std::string& background, int templateId, QWidget* owner,
                                     bool doubleBuffered, CPoint position, CPoint picturePosition,
                                     const char* missingId)
    : QDialog(static_cast<QWidget*>(DefaultOwner(owner))), m_missingId(missingId) {
    KZUI::GiveProgramTitle(this);
    // The owner is passed as null because the base constructor has already set the parent.
    SetUp(background, templateId, nullptr, doubleBuffered, position, picturePosition);
}

CBmpBackgroundDlg::CBmpBackgroundDlg() : QDialog(static_cast<QWidget*>(DefaultOwner())) {
    KZUI::GiveProgramTitle(this);
}

CBmpBackgroundDlg::~CBmpBackgroundDlg() {
    // In a destructor this virtual call reaches this class's version, so a derived class must
    // release its own resources in its own destructor.
    ReleaseResources();
}

void CBmpBackgroundDlg::SetUp(const std::string& background, int templateId, QWidget* owner,
                              bool doubleBuffered, CPoint position, CPoint picturePosition) {
    m_templateId = templateId;
    m_position = position;
    m_wantBuffer = doubleBuffered;
    // The flags are passed along because setParent without them would turn the dialog into a child
    // widget inside the owner.
    if (owner) setParent(owner, windowFlags());
    m_backgroundName = background;
    m_picturePosition = picturePosition;
    LoadBackground();
}

std::string CBmpBackgroundDlg::PicturePath(const std::string& name, const std::string& missingId) {
    std::error_code ec;
    // The error code form answers false on a file system error, where the other form would throw.
    if (!name.empty() && name.front() == '/' && std::filesystem::is_regular_file(name, ec))
        return name;
    return FindFileReporting(kDirBitmaps, name, missingId, 2);
}

void CBmpBackgroundDlg::LoadBackground() {
    // A picture already held is kept, so a caller that wants another one must release the old one
    // first. The object is held even when its load fails, with no dib, which is why other methods
    // test both the pointer and its dib.
    if (m_backgroundName.empty() || m_background) return;
    const std::string path = PicturePath(m_backgroundName, m_missingId);
    m_background = std::make_unique<SNamedPicture>(path, m_picturePosition);
    if (!path.empty() && !m_background->Load()) Log(2) << "Can't load " << path << std::endl;
}

bool CBmpBackgroundDlg::CreateModeless(const std::string& background, int templateId,
                                       QWidget* owner, bool doubleBuffered, CPoint position,
                                       CPoint picturePosition) {
    // Without this, LoadBackground would find the old picture and keep it.
    ReleaseResources();
    SetUp(background, templateId, static_cast<QWidget*>(DefaultOwner(owner)), doubleBuffered,
          position, picturePosition);
    EnsureInitialised();
    // Initialising fits the window only the first time, so a dialog made again needs this call to
    // take its new picture's size.
    FitToBackground();
    return true;
}

void CBmpBackgroundDlg::EnsureInitialised() {
    if (m_initialised) return;
    // Set before OnInitDialog, so that an override that calls Init does not start a second round.
    m_initialised = true;
    // The end of an earlier run released the picture.
    LoadBackground();
    OnInitDialog();
}

bool CBmpBackgroundDlg::OnInitDialog() {
    FitToBackground();
    if (m_wantBuffer) {
        m_buffer = std::make_unique<CDoubleBuffer>();
        const CSize size = m_background && m_background->dib ? m_background->size : FallbackSize();
        m_buffer->Create(this, size);
    }
    return true;
}

void CBmpBackgroundDlg::ReleaseResources() {
    m_buffer.reset();
    m_background.reset();
}

void CBmpBackgroundDlg::PaintOver(CDrawDC*) {}

void CBmpBackgroundDlg::FitToBackground() {
    const bool loaded = m_background && m_background->dib;
    const CSize size = loaded ? m_background->size : FallbackSize();
    // With no usable size the window keeps the size and place it has.
    if (size.cx <= 0 || size.cy <= 0) return;
    const bool shown = isVisible();
    if (shown) hide();
    resize(size.cx, size.cy);
    Place();
    if (shown) show();
}

void CBmpBackgroundDlg::Place() {
    QWidget* owner = parentWidget();
    // The point (0, 0) stands for centring. With the owner's centre at (500, 400), a window of 300
    // by 200 goes to (350, 300); without an owner it stays where it is.
    if (m_position.x == 0 && m_position.y == 0) {
        if (owner) {
            const QPoint centre = owner->mapToGlobal(owner->rect().center());
            move(centre.x() - width() / 2, centre.y() - height() / 2);
        }
        return;
    }
    QPoint at(m_position.x, m_position.y);
    // A top-level window is placed in screen coordinates, while the stored point is relative to
    // the owner.
    if (owner) at = owner->mapToGlobal(at);
    const bool loaded = m_background && m_background->dib;
    const CSize size = loaded ? m_background->size : FallbackSize();
    setGeometry(at.x(), at.y(), size.cx, size.cy);
}

void CBmpBackgroundDlg::SetPosition(CPoint position) {
    m_position = position;
    // Before initialisation the point is only stored, and FitToBackground applies it later.
    if (m_initialised) Place();
}

int CBmpBackgroundDlg::exec() {
    EnsureInitialised();
    return QDialog::exec();
}

void CBmpBackgroundDlg::done(int result) {
    // accept and reject of QDialog also end in done, so this one call releases the picture and
    // buffer for them as well.
    OnDestroy();
    QDialog::done(result);
}

void CBmpBackgroundDlg::OnDestroy() {
    ReleaseResources();
}

void CBmpBackgroundDlg::PaintInto(CDrawDC* dc) {
    if (m_background && m_background->dib) m_background->Paint(dc);
    PaintOver(dc);
}

QImage CBmpBackgroundDlg::Render() {
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn that may not
    // cover it all.
    image.fill(palette().window().color());
    QPainter painter(&image);
    CDrawDC dc(&painter);
    PaintInto(&dc);
    return image;
}

void CBmpBackgroundDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CDrawDC screen(&painter);
    CDrawDC* dc = m_buffer ? m_buffer->DC(&screen) : &screen;
    PaintInto(dc);
    if (m_buffer) m_buffer->Flush(&screen);
}

void CBmpBackgroundDlg::PaintNow() {
    repaint();
}

void EndDialogWith(QDialog* dialog, int result) {
    if (!dialog) return;
    // Results 1 and 2 go through the virtual accept and reject, so a dialog's own overrides of
    // them run.
    if (result == 1)
        dialog->accept();
    else if (result == 2)
        dialog->reject();
    else
        dialog->done(result);
}

int ExecTraced(QDialog& dialog, const char* where) {
    // DoModalTraced takes an IModalDialog, so this adapter passes its call on to exec. It holds a
    // reference, which is enough as it lives only for this call.
    class SRun : public XQ::IModalDialog {
    public:
        explicit SRun(QDialog& d) : m_d(d) {}
        int DoModal() override { return m_d.exec(); }

    private:
        QDialog& m_d;
    } run(dialog);
    return DoModalTraced(run, where);
}
