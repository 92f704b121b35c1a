/*
 * Passes calls between the lobby's view and the parts that hold its connection, parsers, places
 * and local data. Requests from outside go to the part concerned, and callbacks from a part go to
 * the view or to another part, so the parts need not know each other. Start creates the parts and
 * the destructor releases them. The forwarding methods test the part's pointer first, so before
 * Start they do nothing or answer false, null, zero or an empty string.
 */
#include "lobby/lobby_mediator.h"

#include "foundation/name_tables.h"
#include "foundation/word_map.h"
#include "platform/event_pump.h"

namespace XQ {

namespace {
const char* MediatorNoun() {
    // The string is static so that the pointer stays valid after the return, for as long as the
    // log noun may use it.
    static const std::string noun = "lobby mediator";
    return noun.c_str();
}
} // namespace

CLobbyMediator::CLobbyMediator(ILobbyView& view, IDispatcher* dispatcher)
    : CLogNoun(MediatorNoun()), m_view(view), m_dispatcher(dispatcher) {}

CLobbyMediator::~CLobbyMediator() {
    // The channel is left and the data saved while all parts still exist, since either step may
    // call back into the mediator.
    if (m_socket) m_socket->LeaveChannel();
    if (m_data) m_data->Save(3);
    // reset clears the pointer before it destroys the part, so a callback during destruction finds
    // null and is ignored. The socket goes last, so a part that sends something on its way out
    // still has it.
    m_data.reset();
    m_places.reset();
    m_test.reset();
    m_billboard.reset();
    m_notice.reset();
    m_names.reset();
    m_socket.reset();
}

bool CLobbyMediator::Start(const SIrcAccount& account) {
    m_login = account.login;
    m_socket = std::make_unique<CLobbySocket>(*this, m_dispatcher);
    m_names = std::make_unique<CParseNames>(this, m_dispatcher);
    m_notice = std::make_unique<CParseNotice>(*this, m_dispatcher);
    m_billboard = std::make_unique<CParseBillboard>(*this);
    m_test = std::make_unique<CParseTest>(*this, m_dispatcher);
    m_places = std::make_unique<CPlaceManager>(this, m_dispatcher);
    m_data = std::make_unique<CLocalData>(*this, account.login, m_dispatcher);
    // All parts exist and the data is loaded before Connect, because the log-on can already call
    // back here. If Connect fails, the parts stay in place and only m_connected tells the
    // difference.
    m_data->Load();
    // A welcome during the lobby's own first log-on is no reconnection.
    const bool connected = m_socket->Connect(account);
    m_connected = connected;
    return connected;
}

bool CLobbyMediator::Stop() {
    // Closes the connection only; the parts live on until the destructor. The answer is also false
    // if Start was never called.
    return m_socket ? m_socket->Close() : false;
}

void CLobbyMediator::ShowBillboard() {
    JBillboard::PostTo(*this, std::string(), {});
}

std::string CLobbyMediator::OwnLogin() const {
    const CPerson* own = OwnPerson();
    // Until the own person exists, the login given to Start stands in for it.
    return own ? own->Login() : m_login;
}

bool CLobbyMediator::IsOwnPerson(const CPerson* person) const {
    return m_data && m_data->IsOwnPerson(person);
}

CPerson* CLobbyMediator::OwnPerson() const {
    return m_data ? m_data->OwnPerson() : nullptr;
}

CPerson* CLobbyMediator::SelectedPerson() const {
    return m_data ? m_data->SelectedPerson() : nullptr;
}

CPlace* CLobbyMediator::CurrentPlace() {
    return m_data ? m_data->CurrentPlace() : nullptr;
}

void CLobbyMediator::SelectPerson(CPerson* person) {
    if (m_data) m_data->SelectPerson(person);
}

std::string CLobbyMediator::CurrentPlaceDescription() const {
    return m_data ? m_data->CurrentPlaceDescription() : std::string();
}

void CLobbyMediator::EnterPlace(CPlace* place) {
    if (m_data) m_data->EnterPlace(place);
}

void CLobbyMediator::EditChatColour() {
    if (m_data) m_data->EditChatColour();
}

void CLobbyMediator::SetOption(int kind, bool on) {
    if (m_data) m_data->SetOption(kind, on);
}

bool CLobbyMediator::GetOption(int kind) const {
    return m_data && m_data->GetOption(kind);
}

void CLobbyMediator::SetSelectedPublicFlag(int bit, bool on) {
    if (m_data) m_data->SetSelectedPublicFlag(bit, on);
}

bool CLobbyMediator::GetSelectedPublicFlag(int bit) const {
    return m_data && m_data->GetSelectedPublicFlag(bit);
}

void CLobbyMediator::OnTypedLine(const std::string& text) {
    // The first taker ends the search: a line that the billboard or the test commands accept is
    // never sent as chat. Only what both refuse goes to TypedChat.
    if (m_billboard && m_billboard->TryCommand(text)) return;
    if (m_test && m_test->TryCommand(text)) return;
    if (m_data) m_data->TypedChat(text);
}

bool CLobbyMediator::ListGames() {
    // True means only that the request went out; the names themselves are not available on return.
    return m_socket && m_socket->SendRaw("NAMES");
}

std::string CLobbyMediator::GCPl_Name(const char* tag) const {
    const CPlace* place = m_data ? m_data->CurrentPlace() : nullptr;
    if (!place) {
        // The tag names the caller, since the log could not otherwise show who asked without a
        // current place. iplArrive, for example, passes "CLM::iplArrive".
        Log(1) << "GCPl_Name() from " << tag << ": current place is null!" << std::endl;
        return {};
    }
    return place->Name();
}

std::string CLobbyMediator::GCPl_Channel(const char* tag) const {
    const CPlace* place = m_data ? m_data->CurrentPlace() : nullptr;
    if (!place) {
        Log(1) << "GCPl_Channel() from " << tag << ": current place is null!" << std::endl;
        return {};
    }
    return place->Channel();
}

std::string CLobbyMediator::GCPe_Login(const char* tag) const {
    // This is the person selected in the lobby, not the own one; OwnLogin answers that.
    const CPerson* person = SelectedPerson();
    if (!person) {
        Log(1) << "GCPe_Login() from " << tag << ": current person is null!" << std::endl;
        return {};
    }
    return person->Login();
}

bool CLobbyMediator::SendChallengeMessage(const std::string& recipients,
                                          const std::string& keyword, const std::string& text) {
    return m_socket && m_socket->SendPrivate(recipients, keyword, text);
}

// --- ILobbySocket

void CLobbyMediator::SocketClosed() {
    // Drops what depended on the connection: the in-place flag, the people shown, the place list
    // and the current place. The parts themselves stay, ready for another log-on.
    PlaceLeft();
    if (m_places) m_places->Clear();
    if (m_data) m_data->ForgetPlace();
}

// --- IParseNames

CPlace* CLobbyMediator::FindPlace(const std::string& channel) {
    return m_places ? m_places->FindPlace(channel) : nullptr;
}

void CLobbyMediator::ShowNames(const NamePairs& realms, const NamePairs& games, int total) {
    m_view.ShowSummary(realms, games, total);
}

// --- IParseNotice

void CLobbyMediator::ShowNotice(const std::string& title, const std::string& text) {
    m_view.AddChatLine(title, text, GetColourByIndex(0));
}

void CLobbyMediator::LeaveLobby() {
    m_view.Leave();
}

void CLobbyMediator::CloseApplication() {
    qvplatform::PostCloseMainWindow();
}

// --- IParseBillboard / IParseTest

void CLobbyMediator::ShowBillboardLine(const std::string& title, const std::string& text) {
    m_view.AddChatLine(title, text, GetColourByIndex(0));
}

void CLobbyMediator::ListTestCommands() {
    if (m_test) m_test->PostBillboard();
}

std::string CLobbyMediator::CurrentChannel() const {
    // Unlike GCPl_Channel, this treats having no current place as normal and logs nothing.
    const CPlace* place = m_data ? m_data->CurrentPlace() : nullptr;
    return place ? place->Channel() : std::string();
}

// --- IPlaceManager

void CLobbyMediator::ListStarted() {
    // Only the current place is given up here; the view gets the new list later through
    // SetPlaceList.
    if (m_data) m_data->ForgetPlace();
}

void CLobbyMediator::SetPlaceList(const PlaceList& realms) {
    m_view.SetPlaces(realms);
}

void CLobbyMediator::Online() {
    // Still false while Start waits in Connect, so the first welcome ends here. On a later one the
    // old channel membership is gone with the old connection, so the place is treated as left
    // before the list is requested again.
    if (!m_connected) return;
    m_view.AddChatLine("Reconnected to Lobby.", std::string(), GetColourByIndex(0));
    PlaceLeft();
    if (m_socket) m_socket->RequestPlaceList();
}

// --- ILocalData

void CLobbyMediator::Refresh() {
    m_view.Refresh();
}

FilePathMakerFn CLobbyMediator::PathBuilder() {
    return m_view.FilePathMaker();
}

void CLobbyMediator::ReadChallengeSection(int version, std::istream& in) {
    // The view reads and writes its own section of the stored data. ReadSection and WriteSection
    // must agree on the format for each version.
    m_view.ReadSection(version, in);
}

void CLobbyMediator::WriteChallengeSection(int version, std::ostream& out) {
    m_view.WriteSection(version, out);
}

// --- IPlace

void CLobbyMediator::SendLine(const std::string& text) {
    if (m_socket) m_socket->SendRaw(text);
}

void CLobbyMediator::PlaceLeft() {
    // Also called by SocketClosed and Online, where the place is lost with the connection and not
    // by leaving it.
    if (m_names) m_names->SetInPlace(false);
    m_view.ClearPeople();
}

void CLobbyMediator::iplArrive() {
    // The names parser and the local data are brought up to date first, because the view is then
    // given the own status and the place name, both read from that data.
    if (m_names) m_names->SetInPlace(true);
    if (m_data) m_data->OwnArrived();
    m_view.EnteredPlace(OwnStatus(), GCPl_Name("CLM::iplArrive"));
}

bool CLobbyMediator::PersonArrived(const std::string& login, const std::string& record) {
    if (!m_data) return false;
    CPerson* person = m_data->People().FindOrMake(login, record);
    if (!person) return false;
    // Someone who is not ordinary is still recorded and answered with true, but does not appear in
    // the view.
    if (person->IsOrdinary()) m_view.PersonArrived(*person);
    return true;
}

bool CLobbyMediator::PersonDeparted(const std::string& login) {
    CPerson* person = m_data ? m_data->People().Find(login) : nullptr;
    if (!person) return false;
    // The selection is cleared before the view drops the person, so that nobody who has left stays
    // selected. An unknown login changes nothing and answers false.
    if (person == m_data->SelectedPerson()) m_data->SelectPerson(nullptr);
    m_view.PersonLeft(*person);
    return true;
}

// --- IPerson

void CLobbyMediator::PersonChanged(CPerson& person) {
    m_view.PersonChanged(person);
}

void CLobbyMediator::Brag(const std::string& channel, const std::string& text) {
    // The text is encoded here, whereas SendPrivate and SendLine pass theirs on unchanged; callers
    // should hand over plain text.
    if (m_socket) m_socket->Brag(channel, GetUnderscoreSpaceCodec().Apply(text));
}

bool CLobbyMediator::SendPrivate(const std::string& recipient, const std::string& keyword,
                                 const std::string& text) {
    return m_socket && m_socket->SendPrivate(recipient, keyword, text);
}

void CLobbyMediator::PersonJoined(CPerson& person) {
    // A newcomer has not seen the own state sent earlier, so it is sent again, to that login
    // alone. Before the own person exists there is nothing to send.
    if (CPerson* own = OwnPerson()) own->SendState(StateKeywordName(1), person.Login());
}

// --- ILocalChat

int CLobbyMediator::OwnStatus() {
    const CPerson* own = OwnPerson();
    // 0 stands for an own person that does not exist yet as well as for a real status of 0, so
    // callers cannot tell the two apart.
    return own ? own->Stats().status : 0;
}

bool CLobbyMediator::IsMuted(const std::string& login) {
    // Without local data nobody counts as muted, so lines are shown rather than suppressed.
    return m_data && m_data->People().IsMuted(login);
}

int CLobbyMediator::ColourIndex(const std::string& login) {
    return m_data ? m_data->People().NumberOf(login) : 0;
}

bool CLobbyMediator::SendPrivate(const std::string& target, const std::string& keyword,
                                 const std::string& text, SWordMap* map) {
    return m_socket && m_socket->SendPrivate(target, keyword, text, map);
}

void CLobbyMediator::ShowChatLine(const std::string& name, const std::string& text,
                                  COLORREF colour) {
    m_view.AddChatLine(name, text, colour);
}

} // namespace XQ
