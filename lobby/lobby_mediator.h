#pragma once
// The hub of the lobby. It owns the lobby socket, the parsers, the place
// manager and the local data, and is, in one object, every narrow
// interface through which they reach each other and the view. No lobby
// object holds another one or the view; each holds the one interface of
// the mediator it was made with. The agents register their own keys with
// the dispatcher; the mediator routes no lines.
#include <memory>
#include <string>

#include "chat/game_dispatch.h"
#include "chat/irc_logon.h"
#include "chat/lobby_parsers.h"
#include "foundation/logstream.h"
#include "lobby/lobby_socket.h"
#include "lobby/lobby_view.h"
#include "lobby/local_data.h"
#include "lobby/parse_names.h"

namespace XQ {

class CLobbyMediator : public CLogNoun,
                       public ILobbySocket,
                       public IParseNames,
                       public IParseNotice,
                       public IParseTest,
                       public IPlaceManager,
                       public ILocalData,
                       public IPlace,
                       public IPersonManager,
                       public IPerson,
                       public ILocalChat {
public:
    // Null dispatcher: the one in use.
    explicit CLobbyMediator(ILobbyView& view, IDispatcher* dispatcher = nullptr);
    ~CLobbyMediator() override;

    // Makes the owned objects, loads the local data and connects.
    bool Start(const SIrcAccount& account);
    bool Stop();
    // The billboard reader's own board, once after a successful start.
    void ShowBillboard();

    std::string OwnLogin() const override;
    bool IsOwnPerson(const CPerson* person) const;
    CPerson* OwnPerson() const;
    CPerson* SelectedPerson() const;
    CPlace* CurrentPlace() override;
    void SelectPerson(CPerson* person);
    std::string CurrentPlaceDescription() const;
    void EnterPlace(CPlace* place);
    void EditChatColour();
    void SetOption(int kind, bool on);
    bool GetOption(int kind) const;
    void SetSelectedPublicFlag(int bit, bool on);
    bool GetSelectedPublicFlag(int bit) const;
    void OnTypedLine(const std::string& text);
    bool ListGames() override;
    std::string GCPl_Name(const char* tag) const;
    std::string GCPl_Channel(const char* tag) const;
    std::string GCPe_Login(const char* tag) const;

    // For the view and the tests.
    CLocalData* LocalData() const { return m_data.get(); }
    CPlaceManager* Places() const { return m_places.get(); }
    CLobbySocket* Socket() const { return m_socket.get(); }
    bool SendChallengeMessage(const std::string& recipients, const std::string& keyword,
                              const std::string& text);

    // --- ILobbySocket
    void SocketClosed() override;
    // --- IParseNames
    CPlace* FindPlace(const std::string& channel) override;
    void ShowNames(const NamePairs& realms, const NamePairs& games, int total) override;
    // --- IParseNotice
    void ShowNotice(const std::string& title, const std::string& text) override;
    void LeaveLobby() override;
    void CloseApplication() override;
    // --- IParseBillboard / IParseTest
    void ShowBillboardLine(const std::string& title, const std::string& text) override;
    void ListTestCommands() override;
    std::string CurrentChannel() const override;
    // --- IPlaceManager
    IPlace* PlaceSink() override { return this; }
    void ListStarted() override;
    void SetPlaceList(const PlaceList& realms) override;
    void Online() override;
    // --- ILocalData
    IPersonManager* PersonManagerInterface() override { return this; }
    ILocalChat* LocalChatInterface() override { return this; }
    void Refresh() override;
    FilePathMakerFn PathBuilder() override;
    void ReadChallengeSection(int version, std::istream& in) override;
    void WriteChallengeSection(int version, std::ostream& out) override;
    // --- IPlace
    void SendLine(const std::string& text) override;
    void PlaceLeft() override;
    void iplArrive() override;
    bool PersonArrived(const std::string& login, const std::string& record) override;
    bool PersonDeparted(const std::string& login) override;
    // --- IPersonManager
    IPerson* PersonInterface() override { return this; }
    // --- IPerson
    void PersonChanged(CPerson& person) override;
    void Brag(const std::string& channel, const std::string& text) override;
    bool SendPrivate(const std::string& recipient, const std::string& keyword,
                     const std::string& text) override;
    void PersonJoined(CPerson& person) override;
    // --- ILocalChat
    std::string ilcCC() override { return GCPl_Channel("CLM::ilcCC"); }
    std::string ilcCL() override { return GCPe_Login("CLM::ilcCL"); }
    int OwnStatus() override;
    bool IsMuted(const std::string& login) override;
    int ColourIndex(const std::string& login) override;
    bool SendPrivate(const std::string& target, const std::string& keyword,
                     const std::string& text, SWordMap* map) override;
    void ShowChatLine(const std::string& name, const std::string& text, COLORREF colour) override;

private:
    ILobbyView& m_view;
    IDispatcher* m_dispatcher;
    std::string m_login;
    bool m_connected = false;
    std::unique_ptr<CLobbySocket> m_socket;
    std::unique_ptr<CParseNames> m_names;
    std::unique_ptr<CParseNotice> m_notice;
    std::unique_ptr<CParseBillboard> m_billboard;
    std::unique_ptr<CParseTest> m_test;
    std::unique_ptr<CPlaceManager> m_places;
    std::unique_ptr<CLocalData> m_data;
};

} // namespace XQ
