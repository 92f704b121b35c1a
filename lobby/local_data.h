#pragma once
// What the lobby knows about the user on this machine: the own person, the
// selected person and the current place; the person manager, the local
// chat and the place agent; and the per-user file "<login>.nld" in the
// Decks folder with the own chat colour, the palette, the muted people and
// the challenge machine's clock. Older installations kept the muted people
// in "<login>\muted.mute" and the colour in the settings; those are read
// when there is no ".nld" file.
#include <iosfwd>
#include <memory>
#include <string>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"
#include "lobby/lobby_view.h"
#include "lobby/local_chat.h"
#include "lobby/person.h"
#include "lobby/place.h"

namespace XQ {

class ILocalData {
public:
    virtual ~ILocalData() = default;
    virtual IPersonManager* PersonManagerInterface() = 0;
    virtual ILocalChat* LocalChatInterface() = 0;
    virtual void Refresh() = 0;
    virtual FilePathMakerFn PathBuilder() = 0;
    virtual void ReadChallengeSection(int version, std::istream& in) = 0;
    virtual void WriteChallengeSection(int version, std::ostream& out) = 0;
};

class CLocalData : public CLogNoun, public IPlaceAgent {
public:
    CLocalData(ILocalData& data, const std::string& login, IDispatcher* dispatcher = nullptr);
    ~CLocalData() override;

    bool Load();
    bool Save(int schema);
    bool LoadNld();
    bool LoadMuted();

    CPerson* OwnPerson() const { return m_own; }
    CPerson* SelectedPerson() const { return m_selected; }
    CPlace* CurrentPlace() override { return m_place; }
    bool IsOwnPerson(const CPerson* person) const;
    void SelectPerson(CPerson* person);
    void EnterPlace(CPlace* place);
    // The current place is forgotten without leaving it.
    void ForgetPlace() { m_place = nullptr; }
    void OwnArrived();
    std::string CurrentPlaceDescription() const;

    void SetOption(int kind, bool on);
    bool GetOption(int kind) const;
    void SetSelectedPublicFlag(int bit, bool on);
    bool GetSelectedPublicFlag(int bit) const;
    void TypedChat(const std::string& text);
    void EditChatColour();

    CPersonManager& People() { return *m_people; }
    CLocalChat& Chat() { return *m_chat; }
    const std::string& Login() const { return m_login; }
    // The file paths, the login made safe as a file name.
    std::string NldPath() const;
    std::string MutedPath() const;

private:
    ILocalData& m_data;
    std::string m_login;
    std::unique_ptr<CPersonManager> m_people;
    CLocalChat* m_chat = nullptr; // one counted reference
    std::unique_ptr<CPlaceAgent> m_agent;
    CPerson* m_own = nullptr;
    CPerson* m_selected = nullptr;
    CPlace* m_place = nullptr;
};

} // namespace XQ
