/*
 * Builds the realms from the server's channel list and keeps the members of the one the user is
 * in. The manager empties its map at 321, turns each 322 topic into a CPlace and at 323 gives the
 * owner those that take this version. After Enter, the agent passes WHO replies, JOIN, PART and
 * QUIT to the place its owner names as current, so that must be set before the replies come. The
 * sink's answer decides whether a person goes on or off the member list, and the end of WHO is
 * reported to it as the arrival.
 */
#include "lobby/place.h"

#include <algorithm>
#include <istream>
#include <sstream>

#include "chat/irc_message.h"
#include "chat/lobby_records.h"
#include "foundation/version_info.h"
#include "foundation/word_map.h"
#include "lobby/challenge_data.h"

namespace XQ {

namespace {

// Keeps white space, which >> would skip, and takes `end` out of the stream without storing it.
// False means the text ran out first.
bool ReadUpTo(std::istream& in, char end, std::string& text) {
    text.clear();
    char c = 0;
    while (in.get(c)) {
        if (c == end) return true;
        text += c;
    }
    return false;
}

} // namespace

// --- place

CPlace::CPlace(IPlace* sink, std::string channel, IDispatcher* dispatcher)
    : JDispAgent(dispatcher), m_sink(sink), m_channel(std::move(channel)) {}

// "Hall~Open to all~A,2,100,200" gives terrain 2 and versions 100 to 200; any character that is
// not white space serves as separator. Everything is read into locals first, so a record that
// fails leaves the place unchanged.
bool CPlace::ReadRecord(const std::string& record) {
    std::istringstream in(record);
    in.imbue(std::locale::classic());
    std::string name, description;
    if (!ReadUpTo(in, '~', name) || !ReadUpTo(in, '~', description)) return false;
    char letter = 0, separator = 0;
    int terrain = -1, lowest = 0, highest = 0;
    if (!(in >> letter >> separator >> terrain >> separator >> lowest >> separator >> highest))
        return false;
    // Unescaping waits until the fields are split, so that a character it restores cannot be taken
    // for the end of a field.
    m_name = GetPlaceCodec().ApplyReverse(name);
    m_description = GetPlaceCodec().ApplyReverse(description);
    m_rankMode = KZ::RankModeOfLetter(letter);
    m_terrain = terrain;
    m_lowest = lowest;
    m_highest = highest;
    return true;
}

std::string CPlace::WriteRecord(const std::string& name, const std::string& description,
                                int rankMode, int terrain, int lowest, int highest) {
    return WritePlaceRecord(name, description, rankMode, terrain, lowest, highest);
}

// The join goes first and the WHO then asks for the people in the channel. The member list is not
// emptied here; AddMember keeps a repeated login from being listed twice.
void CPlace::Enter() {
    Dispatcher().JoinGameChannel(m_channel);
    m_sink->SendLine("WHO " + m_channel);
}

void CPlace::Leave() {
    // When the dispatcher holds this channel as its game channel, the leaving must go through it;
    // otherwise a plain PART is enough. The sink hears PlaceLeft in both cases.
    if (Dispatcher().GameChannel() == m_channel)
        Dispatcher().PartGameChannel();
    else
        m_sink->SendLine("PART " + m_channel);
    m_sink->PlaceLeft();
}

bool CPlace::AcceptsVersion() const {
    return AcceptsVersion(GetFileVersionNumber());
}

bool CPlace::HasMember(const std::string& login) const {
    return std::find(m_members.begin(), m_members.end(), login) != m_members.end();
}

bool CPlace::TakeOut(const std::string& login) {
    auto it = std::find(m_members.begin(), m_members.end(), login);
    if (it == m_members.end()) return false;
    Log(5) << "--RL(" << login << ")." << std::endl;
    m_members.erase(it);
    return true;
}

// Taking the login out first keeps it in the list at most once, which TakeOut relies on as it
// erases a single match. Someone already listed moves to the end.
void CPlace::AddMember(const std::string& login) {
    TakeOut(login);
    Log(5) << "++AL(" << login << ")." << std::endl;
    m_members.push_back(login);
}

bool CPlace::RemoveMember(const std::string& login) {
    if (TakeOut(login)) return true;
    Log(5) << "?!RL(" << login << "): not found!" << std::endl;
    return false;
}

std::string CPlace::Dump() const {
    std::string text = "CPl{";
    for (const std::string& login : m_members) text += " " + login;
    return text + " }";
}

void CPlace::OnWhoReply(const CIrcMessage& message) {
    // A WHO reply for some other channel must not add people to this realm.
    if (message.Param(0) != m_channel) return;
    const std::string login = message.Param(4);
    if (login.empty()) return;
    // In a 352 the trailing text begins with the hop count, so the record is what follows the
    // first word.
    const std::string record = RestOf(message.Trailing(), 1);
    if (m_sink->PersonArrived(login, record)) AddMember(login);
}

void CPlace::OnWhoEnd(const CIrcMessage& message) {
    if (message.Param(0) != m_channel) return;
    Log(5) << Dump() << std::endl;
    // The replies come before the 315, so the member list is filled when the sink is told.
    m_sink->iplArrive();
}

void CPlace::OnJoin(const CIrcMessage& message) {
    if (message.Channel() != m_channel || message.Nick().empty()) return;
    // Only a JOIN without a target carries a record in its trailing text; for the others the sink
    // gets an empty one.
    const std::string record =
        message.Target().empty() ? RestOf(message.Trailing(), 1) : std::string();
    if (m_sink->PersonArrived(message.Nick(), record)) AddMember(message.Nick());
}

void CPlace::OnPart(const CIrcMessage& message) {
    if (message.Channel() != m_channel) return;
    // The channel is checked here because a QUIT names none, so OnQuit cannot check it.
    OnQuit(message);
}

void CPlace::OnQuit(const CIrcMessage& message) {
    if (message.Nick().empty()) return;
    // The sink is asked first, and when it answers false the login stays in the list.
    if (m_sink->PersonDeparted(message.Nick())) RemoveMember(message.Nick());
}

std::unique_ptr<CPlace> CPlace::Make_(IPlace* sink, const std::string& channel,
                                      const std::string& record, IDispatcher* dispatcher) {
    auto place = std::make_unique<CPlace>(sink, channel, dispatcher);
    if (!place->ReadRecord(record)) {
        Log(1) << "Make_: Unreadable place: " << record << std::endl;
        return nullptr;
    }
    return place;
}

// --- place agent

CPlaceAgent::CPlaceAgent(IPlaceAgent* owner, IDispatcher* dispatcher)
    : JDispAgent(dispatcher), m_owner(owner), m_regs(Dispatcher()) {
    m_regs.Serv(352, this, AsMsgHandler(&CPlaceAgent::OnWhoReply));
    m_regs.Serv(315, this, AsMsgHandler(&CPlaceAgent::OnWhoEnd));
    m_regs.Nick("JOIN", this, AsMsgHandler(&CPlaceAgent::OnJoin));
    m_regs.Nick("PART", this, AsMsgHandler(&CPlaceAgent::OnPart));
    m_regs.Nick("QUIT", this, AsMsgHandler(&CPlaceAgent::OnQuit));
}

CPlaceAgent::~CPlaceAgent() = default;

// The current place is looked up anew for each message, so the agent keeps no pointer that could
// outlive a place or miss a change of realm.
#define QV_FORWARD(op)                                                                             \
    void CPlaceAgent::op(const CIrcMessage& message) {                                             \
        if (CPlace* place = m_owner->CurrentPlace()) place->op(message);                           \
    }
QV_FORWARD(OnWhoReply)
QV_FORWARD(OnWhoEnd)
QV_FORWARD(OnJoin)
QV_FORWARD(OnPart)
QV_FORWARD(OnQuit)
#undef QV_FORWARD

// --- place manager

namespace {
const char* PlacesManagerNoun() {
    static const std::string noun = "places manager";
    return noun.c_str();
}
} // namespace

CPlaceManager::CPlaceManager(IPlaceManager* owner, IDispatcher* dispatcher)
    : CLogNoun(PlacesManagerNoun()), JDispAgent(dispatcher), m_owner(owner), m_regs(Dispatcher()) {
    m_regs.Serv(321, this, AsMsgHandler(&CPlaceManager::OnListStart));
    m_regs.Serv(322, this, AsMsgHandler(&CPlaceManager::OnListEntry));
    m_regs.Serv(323, this, AsMsgHandler(&CPlaceManager::OnListEnd));
    m_regs.Serv(1, this, AsMsgHandler(&CPlaceManager::OnWelcome));
}

CPlaceManager::~CPlaceManager() {
    Clear();
}

std::unique_ptr<CPlace> CPlaceManager::MakePlace(const std::string& channel,
                                                 const std::string& record) {
    return CPlace::Make_(m_owner->PlaceSink(), channel, record, &Dispatcher());
}

// A channel listed twice keeps the later record: the earlier CPlace is destroyed, and pointers to
// it with it. An unreadable record returns nullptr and leaves the existing entry alone.
CPlace* CPlaceManager::AddPlace(const std::string& channel, const std::string& record) {
    std::unique_ptr<CPlace> place = MakePlace(channel, record);
    if (!place) return nullptr;
    CPlace* made = place.get();
    m_places[channel] = std::move(place);
    return made;
}

CPlace* CPlaceManager::FindPlace(const std::string& channel) const {
    auto it = m_places.find(channel);
    return it == m_places.end() ? nullptr : it->second.get();
}

void CPlaceManager::Clear() {
    m_places.clear();
}

void CPlaceManager::OnListStart(const CIrcMessage&) {
    // The places are destroyed before the owner is told, so in ListStarted it must not follow
    // pointers from the previous list.
    Clear();
    m_owner->ListStarted();
}

void CPlaceManager::OnListEntry(const CIrcMessage& message) {
    const std::string channel = message.Param(0);
    std::string topic = message.Trailing();
    // The topic is cut at the first CR or LF, so line-end characters do not reach the record.
    // Entries without a channel or topic are skipped.
    const std::size_t end = topic.find_first_of("\r\n");
    if (end != std::string::npos) topic.erase(end);
    if (channel.empty() || topic.empty()) return;
    AddPlace(channel, topic);
}

void CPlaceManager::OnListEnd(const CIrcMessage&) {
    // The realms come in the map's order, by channel and not by name. Places that do not take this
    // version are left out of the list but stay in the map, where FindPlace still finds them. The
    // pointers remain owned by the map.
    PlaceList realms;
    for (const auto& entry : m_places)
        if (entry.second->AcceptsVersion())
            realms.emplace_back(entry.second->Name(), entry.second.get());
    m_owner->SetPlaceList(realms);
}

// Numeric 1 is the IRC server's welcome after a successful registration, hence the first sign that
// the user is online.
void CPlaceManager::OnWelcome(const CIrcMessage&) {
    m_owner->Online();
}

} // namespace XQ
