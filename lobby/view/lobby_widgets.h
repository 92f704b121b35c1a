#pragma once
// The pieces of the lobby screen that show people: the icon list of the
// realm's people (avatar, login, and a small state picture over the
// avatar), the challenge button whose caption follows the challenge in
// progress, and the row of play-record cells painted under the list.
#include <QListWidget>

#include <string>

#include "foundation/geometry.h"
#include "graphics/bitmap_buttons.h"

class CDrawDC;
class CImageList;
namespace XQ {
class CPerson;
struct SPersonStats;
} // namespace XQ

// What the people list tells its owner (the lobby view).
class ILobbyListCtrl {
public:
    virtual ~ILobbyListCtrl() = default;
    virtual void SelectPerson(XQ::CPerson* person) = 0;
};

// The avatar number shown for a person: ranks 1 to 12 show 393 + rank.
int LobbyAvatarNumber(const XQ::CPerson& person);
// State flags OR'ed with local flags; picture n - 1 is shown, 0 none.
int LobbyStatePicture(const XQ::CPerson& person);

class CLobbyListCtrl : public QListWidget {
public:
    explicit CLobbyListCtrl(ILobbyListCtrl* owner, QWidget* parent = nullptr);
    ~CLobbyListCtrl() override;

    // Colours and the "lobby" image lists.
    void SetUp();
    void ReleaseImages();
    int AddPerson(XQ::CPerson* person);
    void RemovePerson(XQ::CPerson* person);
    void UpdatePerson(XQ::CPerson* person);
    void SetStatePicture(int index, int picture);
    int FindPerson(const XQ::CPerson* person) const;
    XQ::CPerson* PersonAt(int index) const;
    int StatePictureAt(int index) const;
    // Where an item's state picture lies (view-port coordinates).
    QRect StatePictureRect(int index) const;
    const CImageList* StateList() const;
    const CImageList* NormalList() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnSelectionChanged();
    QIcon AvatarIcon(int number) const;

    ILobbyListCtrl* m_owner;
};

// Button states: 0 nobody, 2 can challenge, 4 withdraw, 8 launching,
// 9 declines.
class CChallengeButton : public CBmpEnaButton {
public:
    void Update(int challengeState, bool accepts, const std::string& login);
    void DrawOverlay(CDrawDC* dc) override;
    int State() const { return m_state; }
    const std::string& Caption() const { return m_caption; }
    int FontId() const { return m_fontId; }
    // How many times Update changed the button (tests).
    int Changes() const { return m_changes; }

private:
    int m_state = 2;
    std::string m_login;
    std::string m_caption;
    int m_fontId = 0;
    int m_changes = 0;
};

// Six cells of 22 pixels' height at the origin: percentage, rank or
// "Unlisted"/"Unranked", game counters and the truncated rating.
CRect PlayRecordCell(int cell, CPoint origin);
void DrawPlayRecordRow(CDrawDC* dc, int x, int y, const XQ::SPersonStats& record);
// The texts of the six cells (empty where nothing is drawn).
void PlayRecordTexts(const XQ::SPersonStats& record, std::string (&cells)[6]);
