#pragma once
// The log-on dialog: an account box and a password, and two ways to get
// the player's collection: from the cache ("Load from Disk") or fresh from
// the server ("Connect to Server"). It only gathers the input.
#include <string>
#include <vector>

#include "editor/widgets/idle_update.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// What the dialog asks of the main frame.
class IQMLoginDlg {
public:
    virtual ~IQMLoginDlg() = default;
    virtual std::vector<std::string> ListLogins() = 0;
    virtual bool LoadFromCache(const std::string& account, const std::string& password) = 0;
    virtual bool UpdateFromServer(const std::string& account, const std::string& password) = 0;
};

inline constexpr int kLoginDlgTemplate = 498;
inline constexpr int kAccountBox = 150;
inline constexpr int kPasswordEdit = 151;
inline constexpr int kLoadFromDisk = 152;
inline constexpr int kConnectToServer = 153;

class CQMLoginDlg : public CIdleDlg {
public:
    explicit CQMLoginDlg(IQMLoginDlg* owner, QWidget* parent = nullptr);
    ~CQMLoginDlg() override;

    std::string AccountText() const;
    std::string PasswordText() const;
    // The command-line log-on: fills both fields and connects.
    void LogOnWith(const std::string& account, const std::string& password);
    // The buttons' states and the default button.
    void UpdateEnabling();

    void OnLoadFromDisk();
    void OnConnectToServer();
    // Enter: connects when it can, then loads from the cache when it can.
    void OnOK();

    QComboBox* AccountBox() const { return m_account; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QPushButton* LoadButton() const { return m_load; }
    QPushButton* ConnectButton() const { return m_connect; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class CAccountBox;
    void RefillList();
    void OnAccountChanged();
    void OnAccountLeft();
    // Adds the text in sorted place unless the list holds it; its index.
    int AddSorted(const QString& text);

    IQMLoginDlg* m_owner;
    QComboBox* m_account = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_connect = nullptr;
};
