/*
 * Reads and writes a document through a locked file that calls back into its Serialize, and keeps
 * documents and their views linked both ways. A view joins or leaves a document through
 * SetDocument, which keeps its pointer and the document's list in step. Changes go out through
 * UpdateAllViews. A view's scroll ranges follow from its content size and its viewport, and are
 * set again when either changes.
 */
#include "editor/decks/document.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "foundation/shared_file.h"
#include "platform/message_box.h"

namespace {
// The document as the locked file reader and writer see it.
class CDocObject : public XQ::CObject {
public:
    explicit CDocObject(CQMDocument& doc) : m_doc(doc) {}
    const XQ::CRuntimeClass* GetRuntimeClass() const override {
        static const XQ::CRuntimeClass rc{"CQMDocument", 1, nullptr};
        return &rc;
    }
    void Serialize(XQ::CArchive& ar) override { m_doc.Serialize(ar); }

private:
    CQMDocument& m_doc;
};
} // namespace

CQMDocument::CQMDocument() = default;

CQMDocument::~CQMDocument() {
    for (CQMView* v : m_views) v->SetDocument(nullptr);
}

bool CQMDocument::OnOpenDocument(const std::string& path) {
    CDocObject object(*this);
    CFileException fe;
    try {
        // The third argument gives the direction: 1 reads here, 0 writes in OnSaveDocument.
        if (!SerializeFileLocked(object, path, 1, &fe)) {
            qvplatform::MessageBox(fe.ErrorText(), "Quillmark", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    } catch (const std::exception& e) {
        Log(1) << "Failed to read " << path << ": " << e.what() << std::endl;
        qvplatform::MessageBox("The file " + path + " could not be read (" + e.what() + ").",
                               "Quillmark", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Reached only after a full read, so a failed open keeps the old path. The flag is cleared
    // last because Serialize may have set it while filling the document.
    m_path = path;
    SetModifiedFlag(false);
    return true;
}

bool CQMDocument::OnSaveDocument(const std::string& path) {
    CDocObject object(*this);
    CFileException fe;
    try {
        if (!SerializeFileLocked(object, path, 0, &fe)) {
            qvplatform::MessageBox(fe.ErrorText(), "Quillmark", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    } catch (const std::exception& e) {
        Log(1) << "Failed to write " << path << ": " << e.what() << std::endl;
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CQMDocument::OnCloseDocument() {
    // SetDocument(nullptr) takes the view out of m_views through RemoveView, so the loop needs a
    // copy.
    const std::vector<CQMView*> views = m_views;
    for (CQMView* v : views) {
        v->SetDocument(nullptr);
        v->close();
    }
    m_views.clear();
}

bool CQMDocument::DoSave(const std::string& path, bool replace) {
    std::string target = path;
    if (target.empty()) {
        std::string chosen;
        if (qvplatform::ChooseSaveFile("Save As", m_path, chosen) != IDOK) return false;
        target = chosen;
    }
    if (!OnSaveDocument(target)) return false;
    // With replace false the file is written as a copy and the document keeps its old path. A
    // failed save has already returned, so it never changes the path.
    if (replace) m_path = target;
    return true;
}

void CQMDocument::AddView(CQMView* view) {
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CQMDocument::RemoveView(CQMView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CQMDocument::UpdateAllViews(CQMView* sender, int hint, CHintObject* object) {
    // A copy, so a view may attach or detach inside OnUpdate. It must not delete another view
    // there, since the copy would still hold the pointer.
    const std::vector<CQMView*> views = m_views;
    for (CQMView* v : views)
        if (v != sender) v->OnUpdate(sender, hint, object);
}

CQMView::CQMView(QWidget* parent) : QAbstractScrollArea(parent) {}

CQMView::~CQMView() {
    if (m_doc) m_doc->RemoveView(this);
}

void CQMView::SetDocument(CQMDocument* doc) {
    if (m_doc == doc) return;
    if (m_doc) m_doc->RemoveView(this);
    m_doc = doc;
    if (m_doc) m_doc->AddView(this);
}

void CQMView::SetScrollSizes(QSize total, QSize line) {
    m_total = total;
    m_line = line;
    UpdateBars();
}

QPoint CQMView::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// The bars clamp the values to their ranges, so SetScrollSizes must come first.
void CQMView::ScrollTo(QPoint position) {
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void CQMView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateBars();
}

void CQMView::scrollContentsBy(int, int) {
    // Runs before the repaint is asked for, so a derived view can move its child tiles to the new
    // position.
    OnScrolled();
    viewport()->update();
}

// Contents 1000 high in a viewport 300 high give a range of 0 to 700; contents that fit give 0 to
// 0.
void CQMView::UpdateBars() {
    const QSize page = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, m_total.width() - page.width()));
    v->setRange(0, std::max(0, m_total.height() - page.height()));
    h->setPageStep(std::max(1, page.width()));
    v->setPageStep(std::max(1, page.height()));
    h->setSingleStep(std::max(1, m_line.width()));
    v->setSingleStep(std::max(1, m_line.height()));
}
