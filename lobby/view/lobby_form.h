#pragma once
// The lobby view (view 3): the people of the current realm, the realm
// selector, the lobby chat, the challenge button, four toggles and a
// status panel painted over the background. It owns the lobby mediator and
// the challenge machine while it is entered, and is the interface through
// which each of them reaches the screen.
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "interfaces/screen_facets.h"
#include "lobby/challenge_fsm.h"
#include "lobby/lobby_view.h"
#include "lobby/view/challenge_dialogs.h"
#include "lobby/view/lobby_host.h"
#include "lobby/view/lobby_widgets.h"
#include "windowing/view_bases.h"

class CBmpCheckButton;
class CChatDisplay;
class CChatEdit;
class QComboBox;
class QPushButton;
namespace XQ {
class CLobbyMediator;
}

class CFWLobbyView : public CFWSwapView,
                     public ILobbyListCtrl,
                     public IChatEdit,
                     public XQ::ILobbyView,
                     public KZ::IChallengeFsm {
public:
    enum : int {
        kRealms = 153,
        kPeople = 155,
        kChatDisplay = 66666,
        kChatEdit = 154,
        kChallenge = 145,
        kWhosOn = 152,
        kHelp = 147,
        kReturn = 149,
        kSend = 150,
        kPrivate = 151,
        kMute = 148,
        kDeclineAll = 146,
        kAway = 144,
    };
    // A banner area: the page key and kind the lobby acts on (0 the tag
    // line, 1 a web page, 2 the vendor's advert).
    struct SHotZone {
        const char* page;
        int kind;
        CRect rect;
    };
    // A status pane toggle: the pane mode it shows in (1 another person
    // selected, 2 the user), its text line, the mediator's state code it
    // reads (mode 1), its control and its label.
    struct SToggleItem {
        int mode;
        int line;
        int stateCode;
        int control;
        const char* label;
    };

    // The mediator's dispatcher (null: the one in use).
    explicit CFWLobbyView(XQ::IDispatcher* dispatcher = nullptr);
    ~CFWLobbyView() override;

    // --- swap view
    void OnInitialUpdate() override;
    bool MayEnter() override;
    bool MayLeave() override;
    void OnEnterKey() override;
    void OnEscapeKey() override;
    void Destroy() override;
    void DrawOver(CDrawDC* dc) override;

    // --- ILobbyListCtrl, IChatEdit
    void SelectPerson(XQ::CPerson* person) override;
    void OnChatLine(const std::string& text) override;

    // --- XQ::ILobbyView (Window and Refresh serve both owners)
    QWidget* Window() override { return this; }
    void Refresh() override;
    XQ::FilePathMakerFn FilePathMaker() override;
    void ReadSection(int kind, std::istream& in) override;
    void WriteSection(int kind, std::ostream& out) override;
    void AddChatLine(const std::string& speaker, const std::string& text, COLORREF colour) override;
    void ShowSummary(const XQ::NamePairs& realms, const XQ::NamePairs& games, int players) override;
    void Leave() override;
    void SetPlaces(const XQ::PlaceList& places) override;
    void ClearPeople() override;
    void EnteredPlace(int realmNumber, const std::string& realmName) override;
    void PersonArrived(XQ::CPerson& person) override;
    bool PersonLeft(XQ::CPerson& person) override;
    void PersonChanged(XQ::CPerson& person) override;

    // --- KZ::IChallengeFsm
    bool IsMuted(const std::string& login) override;
    bool IsPresent(const std::string& login) override;
    std::string OwnName() override;
    int OwnFlags() override;
    std::string SelectedPerson() override;
    std::unique_ptr<KZ::SChallengeData> NewChallengeData() override;
    bool Send(const std::string& recipients, const std::string& keyword,
              const std::string& text) override;
    int Compose(KZ::SChallengeData& challenge) override;
    int Ponder(KZ::SChallengeData& challenge) override;
    bool EndPonder(const std::string& login, int result) override;
    bool StartGame(std::unique_ptr<KZ::SChallengeData> challenge, const std::string& play) override;

    // Commands of the controls.
    void OnCommand(int id);
    void OnRealmChosen();
    void OnPeopleDoubleClick();
    void EditTag();
    void OnHotZoneClick(CPoint point);
    // The first banner area holding the point (left and top edges inside,
    // right and bottom outside); null for none.
    static const SHotZone* HotZoneAt(CPoint point);
    // Toggles, challenge button and busy state from the current selection.
    void UpdateStatusControls();
    SLobbyRecords RecordsFor(const std::string& login) const;

    XQ::CLobbyMediator* Mediator() const { return m_mediator.get(); }
    KZ::CChallengeFsm* Fsm() const { return m_fsm.get(); }
    CLobbyListCtrl* People() const { return m_people; }
    CChallengeButton* ChallengeButton() const { return m_challenge.get(); }
    CChatDisplay* ChatDisplay() const { return m_chat; }
    CChatEdit* ChatEdit() const { return m_edit; }
    QComboBox* Realms() const { return m_realms; }
    QPushButton* Button(int id) const;
    CBmpCheckButton* Toggle(int id) const;
    // The texts of the toggle labels drawn in the last status update.
    const std::vector<std::string>& ToggleLabels() const { return m_toggleLabels; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The program that shows the lobby, through its swap manager.
    ILobbyHost* Host() const { return dynamic_cast<ILobbyHost*>(Manager()); }
    void ShowVendorAdPicture();
    int ToggleKind() const;

    XQ::IDispatcher* m_dispatcher;
    std::unique_ptr<XQ::CLobbyMediator> m_mediator;
    std::unique_ptr<KZ::CChallengeFsm> m_fsm;
    CLobbyListCtrl* m_people = nullptr;
    std::unique_ptr<CChallengeButton> m_challenge;
    std::unique_ptr<CBitmapButton> m_buttons[4]; // Who's On, Help, Return, Send
    CChatDisplay* m_chat = nullptr;
    CChatEdit* m_edit = nullptr;
    std::unique_ptr<CBmpCheckButton> m_toggles[4];
    QComboBox* m_realms = nullptr;
    QPointer<QDialog> m_tagEditor;
    std::vector<std::string> m_toggleLabels;
    bool m_leaving = false;
};

// The status pane's four toggles and the four banner areas, in their order;
// built on first use.
const std::vector<CFWLobbyView::SToggleItem>& LobbyToggleItems();
const std::vector<CFWLobbyView::SHotZone>& LobbyHotZones();
