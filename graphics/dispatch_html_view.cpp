/*
 * Routes clicked links and programmed navigation through OnBeforeNavigate2, which either
 * dispatches a command or lets the address load.
 */
#include "graphics/dispatch_html_view.h"

#include <QMouseEvent>
#include <QUrl>

#include "foundation/ui/qt_text.h"

const std::string AppLinkPrefix = "app:";

CDispatchHtmlView::CDispatchHtmlView() {
    setOpenExternalLinks(false);
}

bool CDispatchHtmlView::OnAppLink(const std::string&) {
    return false;
}

void CDispatchHtmlView::OnBeforeNavigate2(const std::string& address, bool& cancel) {
    // An address shorter than the prefix compares unequal, so "app" is no command. The navigation
    // is cancelled whatever OnAppLink answers. Otherwise cancel is left untouched, so callers must
    // start it at false.
    if (address.compare(0, AppLinkPrefix.size(), AppLinkPrefix) == 0) {
        OnAppLink(address.substr(AppLinkPrefix.size()));
        cancel = true;
    }
}

void CDispatchHtmlView::Navigate(const std::string& address) {
    bool cancel = false;
    OnBeforeNavigate2(address, cancel);
    if (!cancel) setSource(QUrl(KZUI::ToQString(address)));
}

void CDispatchHtmlView::mouseReleaseEvent(QMouseEvent* event) {
    // The link as the page wrote it: a parsed address would have its
    // scheme folded to lower case.
    if (event->button() == Qt::LeftButton) {
        const QString href = anchorAt(event->position().toPoint());
        if (!href.isEmpty()) {
            bool cancel = false;
            OnBeforeNavigate2(KZUI::FromQString(href), cancel);
            if (cancel) {
                // Returning here keeps the base class from following the link itself.
                event->accept();
                return;
            }
        }
    }
    QTextBrowser::mouseReleaseEvent(event);
}
