/*
 * Joins the people, the chat and the place agent of one login, and keeps the own person, the
 * selected person and the current place. Load and Save pass one stream through the chat, the
 * people and the owner's challenge section in turn, so the order of reading must match that of
 * writing. Changes of selection or place pass through SelectPerson and EnterPlace, which also end
 * private mode.
 */
#include "lobby/local_data.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "carddata/card_request.h"
#include "foundation/name_tables.h"
#include "platform/file_finder.h"

namespace XQ {

namespace {

const char* LocalDataNoun() {
    static const std::string noun = "local data";
    return noun.c_str();
}

constexpr int kSchema = 3;

} // namespace

CLocalData::CLocalData(ILocalData& data, const std::string& login, IDispatcher* dispatcher)
    : CLogNoun(LocalDataNoun()), m_data(data), m_login(login) {
    m_people = std::make_unique<CPersonManager>(data.PersonManagerInterface(), dispatcher);
    m_chat = new CLocalChat(*data.LocalChatInterface(), dispatcher);
    // This reference is the one the destructor releases.
    m_chat->AddRef();
    m_agent = std::make_unique<CPlaceAgent>(this, dispatcher);
    m_own = m_people->FindOrMake(login, std::string());
    m_chat->SetPrivateMode(false);
    m_selected = nullptr;
    m_data.Refresh();
    m_place = nullptr;
}

CLocalData::~CLocalData() {
    m_agent.reset();
    // Detach must come before Release: an open colour dialog can keep the chat alive beyond this
    // object, and it must not call the owner then.
    m_chat->Detach();
    m_chat->Release();
    m_chat = nullptr;
    m_people.reset();
}

std::string CLocalData::NldPath() const {
    return qvplatform::SlashPath(m_data.PathBuilder()(KZ::SafeFileName(m_login), ".nld"));
}

std::string CLocalData::MutedPath() const {
    return qvplatform::SlashPath(m_data.PathBuilder()(KZ::SafeFileName(m_login), "\\muted.mute"));
}

bool CLocalData::Load() {
    // The muted file is tried only when the .nld file cannot be opened; one with another schema
    // still counts as found.
    return LoadNld() || LoadMuted();
}

bool CLocalData::LoadNld() {
    std::ifstream in(NldPath(), std::ios::binary);
    if (!in) return false;
    in.imbue(std::locale::classic());
    // Peeking leaves the character in the stream, so a file without the "*" heading is read from
    // its very start as the chat section.
    const int first = in.peek();
    if (first == '*') {
        std::string head;
        // Takes "** NLD schema:" up to the colon, leaving the number next.
        std::getline(in, head, ':');
        int schema = 0;
        in >> schema;
        if (schema != kSchema) {
            Log(3) << "Local data: " << NldPath() << " has schema " << schema << "; not read"
                   << std::endl;
            return true;
        }
        m_chat->ReadSection(2, in, m_login);
        m_people->ReadLocal(in, 2);
        // Reading the people may leave the stream in a failed state, in which the challenge
        // section could read nothing.
        in.clear();
        m_data.ReadChallengeSection(kSchema, in);
        return true;
    }
    m_chat->ReadSection(2, in, m_login);
    m_people->ReadLocal(in, 2);
    return true;
}

bool CLocalData::LoadMuted() {
    std::ifstream in(MutedPath(), std::ios::binary);
    if (!in) return false;
    m_chat->ReadSection(1, in, m_login);
    m_people->ReadLocal(in, 1);
    return true;
}

bool CLocalData::Save(int schema) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "** NLD schema: " << schema << '\n';
    // Any other schema number writes the heading line alone.
    if (schema == kSchema) {
        m_chat->WriteSection(2, out);
        m_people->WriteLocal(out);
        m_data.WriteChallengeSection(kSchema, out);
    }
    // Written beside the file and renamed over it, so a failed save keeps
    // the old file.
    const std::string path = NldPath();
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            Log(2) << "Local data: cannot write " << temporary << std::endl;
            return false;
        }
        file << out.str();
        // Flushing brings out write errors now, while the test below can still see them; the
        // destructor would hide them.
        file.flush();
        if (!file) {
            Log(2) << "Local data: writing " << temporary << " failed" << std::endl;
            file.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        Log(2) << "Local data: cannot replace " << path << std::endl;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool CLocalData::IsOwnPerson(const CPerson* person) const {
    // Null asks about the selected person. The last test keeps two null pointers from counting as
    // the own person.
    return (person ? person : m_selected) == m_own && m_own;
}

void CLocalData::SelectPerson(CPerson* person) {
    if (person == m_selected) return;
    m_selected = person;
    // Private mode belongs to the person selected before; left on, the next line would be
    // whispered to the new one.
    m_chat->SetPrivateMode(false);
    m_data.Refresh();
}

void CLocalData::EnterPlace(CPlace* place) {
    if (place == m_place) return;
    if (CPlace* old = m_place) {
        // Needed beside SelectPerson, which returns early when nobody is selected and would leave
        // private mode on.
        m_chat->SetPrivateMode(false);
        SelectPerson(nullptr);
        // Cleared before Leave, so that anything asking for the current place during it finds
        // none.
        m_place = nullptr;
        old->Leave();
    }
    m_place = place;
    if (place) place->Enter();
}

void CLocalData::OwnArrived() {
    m_chat->OwnArrived();
    if (m_own && m_place) m_own->SendState(StateKeywordName(0), m_place->Channel());
}

std::string CLocalData::CurrentPlaceDescription() const {
    return m_place ? m_place->Description() : std::string();
}

void CLocalData::SetOption(int kind, bool on) {
    // Kind 4 mutes the selected person and does nothing without one; kind 8 is private mode. Other
    // kinds are ignored.
    if (kind == 4) {
        if (m_selected) m_selected->SetLocalFlags(CPerson::kMuted, on);
    } else if (kind == 8) {
        m_chat->SetPrivateMode(on);
    }
}

bool CLocalData::GetOption(int kind) const {
    if (kind == 4) return m_selected && m_selected->HasLocalFlags(CPerson::kMuted);
    if (kind == 8) return m_chat->IsPrivateMode();
    return false;
}

void CLocalData::SetSelectedPublicFlag(int bit, bool on) {
    if (m_selected) m_selected->SetFlags(bit, on);
}

bool CLocalData::GetSelectedPublicFlag(int bit) const {
    return m_selected && m_selected->HasFlags(bit);
}

void CLocalData::TypedChat(const std::string& text) {
    m_chat->Say(text);
}

void CLocalData::EditChatColour() {
    m_chat->ECC();
}

} // namespace XQ
