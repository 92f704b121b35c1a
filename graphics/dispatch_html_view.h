#pragma once
// An HTML view whose "app:" links are commands: the text after the prefix
// goes to OnAppLink and the view never navigates to such a link. Other
// addresses navigate as usual.
#include <QTextBrowser>
#include <string>

// "app:", compared case-sensitively over its length.
extern const std::string AppLinkPrefix;

class CDispatchHtmlView : public QTextBrowser {
public:
    CDispatchHtmlView();
    // The link's command text; this view answers false.
    virtual bool OnAppLink(const std::string& text);
    // Sets cancel for an "app:" address after dispatching it.
    virtual void OnBeforeNavigate2(const std::string& address, bool& cancel);
    // Navigates to the address unless OnBeforeNavigate2 cancels.
    void Navigate(const std::string& address);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
