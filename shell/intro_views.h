#pragma once
// The first two views: the splash view (view 0: log on, create an
// account, the tutorial, quit) and the log-on view (view 1: account name,
// password and tag line, stored in the document on the way to the
// contents page). Their panels carry the visible labels; the controls sit
// on the layout table's rectangles.
#include <QPlainTextEdit>

#include <memory>
#include <string>

#include "windowing/view_bases.h"

class CBitmapButton;
class CMaskedEdit;
class QPushButton;

class CFWSplashView : public CFWSwapView {
public:
    enum : int { kLogin = 122, kCreateAccount = 120, kTrainer = 123, kExit = 121 };
    CFWSplashView();
    ~CFWSplashView() override;

    void OnInitialUpdate() override;
    void OnEnterKey() override;
    void OnCommand(int id);
    void CreateAccountCommand();
    QPushButton* Button(int id) const;

private:
    std::unique_ptr<CBitmapButton> m_buttons[4];
};

// The tag line: multi-line, at most 180 characters; Ctrl+Enter inserts a
// line break (plain Enter goes to the view as its log-on key).
class CTagLineEdit : public QPlainTextEdit {
public:
    explicit CTagLineEdit(QWidget* parent = nullptr);
    void SetLimit(int limit) { m_limit = limit; }
    int Limit() const { return m_limit; }
    std::string Text() const;
    void SetText(const std::string& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void Cut();
    int m_limit = 180;
};

class CFWLoginView : public CFWSwapView {
public:
    enum : int {
        kBack = 124,
        kContinue = 125,
        kHelp = 126,
        kAccount = 127,
        kPassword = 128,
        kTag = 129,
    };
    CFWLoginView();
    ~CFWLoginView() override;

    void OnInitialUpdate() override;
    void OnEnterKey() override { LogOnCommand(); }
    void OnEscapeKey() override;
    void OnCommand(int id);
    void LogOnCommand();
    CMaskedEdit* Account() const { return m_account; }
    CMaskedEdit* Password() const { return m_password; }
    CTagLineEdit* TagLine() const { return m_tag; }
    QPushButton* Button(int id) const;

private:
    CMaskedEdit* m_account = nullptr;
    CMaskedEdit* m_password = nullptr;
    CTagLineEdit* m_tag = nullptr;
    std::unique_ptr<CBitmapButton> m_buttons[3];
};
