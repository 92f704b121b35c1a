#pragma once
// The bases of the client's full-window views.
//
// - CBmpBackgroundView: a form (plain child widget) painted over a
//   background picture, which sizes the window on initial update.
// - CFWSwapView: a CBmpBackgroundView that is a swappable view, with a
//   panel picture at the background's top-right corner and the build and
//   product texts along the bottom. Init makes it a hidden child of the
//   main window; Destroy deletes it. The splash, log-on and lobby views
//   derive from it: construct with the panel, then build the controls in
//   OnInitialUpdate (after calling the base's).
// - CFWHtmlView: a browser (QTextBrowser) view whose "app:" links are
//   element commands (OnElementCommand); visible at 800 x 600 from Init.
// - CFWSwapDlg: a view that is a top-level window of its own (the game
//   window).
//
// Every view child of the main window gets the control id
// kPaneFirst + index.
#include <QImage>

#include <memory>
#include <string>

#include "foundation/ui/wnd.h"
#include "graphics/dispatch_html_view.h"
#include "windowing/swap_vw.h"

class CDoubleBuffer;
class CDrawDC;
struct SNamedPicture;

inline constexpr int kPaneFirst = 0xE900;
inline constexpr const char kStandardBackground[] = "intrface\\intro\\SwapView.jpg";

// The main window of the process (views are made its children); null
// until the shell registers one.
QWidget* ShellMainWindow();
void SetShellMainWindow(QWidget* window);

class CBmpBackgroundView : public CWnd {
public:
    CBmpBackgroundView(const std::string& backgroundPath, int templateId, bool doubleBuffered);
    ~CBmpBackgroundView() override;

    virtual void OnInitialUpdate();
    // Paints the background, then DrawOver, through the double buffer
    // when there is one. A null context draws nothing.
    virtual void OnDraw(CDrawDC* dc);
    virtual void DrawOver(CDrawDC* dc) {}
    CSize BackgroundSize() const;
    int TemplateId() const { return m_templateId; }
    const SNamedPicture* Background() const { return m_background.get(); }
    // After the background's pixels were changed in place: the next paint
    // converts them again.
    void BackgroundChanged() { m_painted = QImage(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintBackground(CDrawDC* dc);

    std::unique_ptr<SNamedPicture> m_background;
    std::unique_ptr<CDoubleBuffer> m_buffer;
    // The background converted for painting, kept between paints.
    QImage m_painted;
    bool m_wantBuffer;
    int m_templateId;
};

class CFWSwapView : public CBmpBackgroundView, public IFWSwapVw {
public:
    // An empty background path selects the standard background.
    CFWSwapView(const std::string& panelPath, int templateId, const std::string& backgroundPath,
                bool doubleBuffered);
    ~CFWSwapView() override;

    void OnInitialUpdate() override;
    void DrawOver(CDrawDC* dc) override;
    bool Init(int index, BSwapVwManager* manager) override;
    // Frees the panel; from then on only the background is drawn.
    void ReleaseResources() override;
    QWidget* Window() override { return this; }
    void Destroy() override;
    const SNamedPicture* Panel() const { return m_panel.get(); }

private:
    std::unique_ptr<SNamedPicture> m_panel;
};

class CFWHtmlView : public CDispatchHtmlView, public IFWSwapVw {
public:
    CFWHtmlView();
    bool Init(int index, BSwapVwManager* manager) override;
    virtual void OnInitialUpdate() {}
    // The element command after "app:"; this base handles none.
    virtual bool OnElementCommand(const std::string& name) { return false; }
    bool OnAppLink(const std::string& text) override { return OnElementCommand(text); }
    QWidget* Window() override { return this; }
    // Hides and deletes the view later (safe inside its own handlers).
    void Destroy() override;
};

class CFWSwapDlg : public CWnd, public IFWSwapVw {
public:
    explicit CFWSwapDlg(int templateId, QWidget* parent = nullptr);
    bool Init(int index, BSwapVwManager* manager) override;
    QWidget* Window() override { return this; }
    void Destroy() override;
    int DialogTemplateId() const { return m_templateId; }

private:
    int m_templateId;
};
