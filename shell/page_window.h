#pragma once
// The program's own page window: when the desktop has no browser, the help
// pages of the Help folder and the pages of the program's web server are
// shown here instead, with their links followed in the same window.
#include <QTextBrowser>
#include <QWidget>
#include <string>

class QNetworkAccessManager;

// A page view that also reads http and https pages (the plain view reads
// only files).
class CPageBrowser : public QTextBrowser {
public:
    explicit CPageBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    // The body of a web page, empty when it cannot be read in time.
    QByteArray Fetch(const QUrl& url);

private:
    QNetworkAccessManager* m_network = nullptr;
};

class CPageWindow : public QWidget {
public:
    // Shows the page (a file path, or an http or https address) in the one
    // page window, made on first use. False when the page cannot be read.
    static bool Open(const std::string& target);
    // The open window, or null.
    static CPageWindow* Shown();

    CPageBrowser* Browser() const { return m_browser; }

private:
    CPageWindow();
    bool Show(const QUrl& url);

    CPageBrowser* m_browser;
};
