#pragma once
// A small document and view layer: a document with a title, a path, a
// modified flag and its views, told of changes by numbered hints; a view
// scrolls over its document's contents.
#include <QAbstractScrollArea>
#include <string>
#include <vector>

namespace XQ {
class CArchive;
}

class CQMView;

// A hint's payload; views cast it to the kind the hint number names.
class CHintObject {
public:
    virtual ~CHintObject() = default;
};

class CQMDocument {
public:
    CQMDocument();
    virtual ~CQMDocument();
    CQMDocument(const CQMDocument&) = delete;
    CQMDocument& operator=(const CQMDocument&) = delete;

    virtual void Serialize(XQ::CArchive& ar) = 0;
    virtual void SetTitle(const std::string& title) { m_title = title; }
    virtual bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    // Reads the file through Serialize; false (reported) when it does not read.
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    virtual void OnCloseDocument();
    // No path: asks for one (Save As), starting from the current path.
    virtual bool DoSave(const std::string& path, bool replace = true);

    const std::string& GetTitle() const { return m_title; }
    const std::string& GetPathName() const { return m_path; }
    void SetPathName(const std::string& path) { m_path = path; }

    void AddView(CQMView* view);
    void RemoveView(CQMView* view);
    const std::vector<CQMView*>& Views() const { return m_views; }
    // Every view but the sender.
    void UpdateAllViews(CQMView* sender, int hint = 0, CHintObject* object = nullptr);

private:
    std::string m_title;
    std::string m_path;
    bool m_modified = false;
    std::vector<CQMView*> m_views;
};

class CQMView : public QAbstractScrollArea {
public:
    explicit CQMView(QWidget* parent = nullptr);
    ~CQMView() override;

    // Attaches the view to the document (which does not own it).
    void SetDocument(CQMDocument* doc);
    CQMDocument* GetDocument() const { return m_doc; }

    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CQMView* sender, int hint, CHintObject* object) { viewport()->update(); }
    virtual void OnActivateView(bool activate) {}

    // Scroll sizes of the contents.
    void SetScrollSizes(QSize total, QSize line);
    QPoint ScrollPosition() const;
    void ScrollTo(QPoint position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    virtual void OnScrolled() {}

private:
    void UpdateBars();
    CQMDocument* m_doc = nullptr;
    QSize m_total;
    QSize m_line{1, 1};
};
