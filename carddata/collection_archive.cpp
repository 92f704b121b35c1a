// The deck-file layout of a collection.
//
//   head (every schema): int 10, string name, int -1, int house,
//        int total copies, string card string (each number and a tab, as
//        often as its allotted count)
//   extension (schema above 10): int tag; tag 20: the layout pair;
//        tag 21: the pair, the pile count and the piles (schema 30);
//        tag 30: as 21, then the activity letter, and for a
//        preconstructed deck the entry count and (number, copies) pairs.
//
// A load builds the collection apart and takes it over only when the whole
// archive read, so a damaged file leaves the collection as it was.
#include <cctype>
#include <map>

#include "carddata/card_collection.h"
#include "foundation/logstream.h"
#include "foundation/shared_file.h"

namespace {

constexpr int kHeadMark = 10;
constexpr int kTagLayout = 20;
constexpr int kTagPiles = 21;
constexpr int kTagActivity = 30;

[[noreturn]] void Damaged(const std::string& what) {
    throw XQ::CArchiveException(XQ::CArchiveException::generic, "deck archive: " + what);
}

// A count read from the archive that each item needs at least `itemBytes`
// of the remaining data for.
int ReadCount(XQ::CArchive& ar, std::size_t itemBytes, const char* what) {
    const int count = ar.ReadInt();
    if (count < 0 || static_cast<std::size_t>(count) > ar.Remaining() / itemBytes)
        Damaged(std::string("bad ") + what + " count " + std::to_string(count));
    return count;
}

} // namespace

void CCardCollection::Serialize(XQ::CArchive& ar) {
    const int schema = ReadArchiveSchema(ar);
    if (ar.IsStoring()) {
        StoreBody(ar, schema);
        return;
    }
    // Clear keeps the name, activity, layout pair and piles; so does the copy.
    CCardCollection loaded(*this);
    loaded.m_name = m_name;
    loaded.SetFormatVersion(schema == 0 ? 10 : schema);
    loaded.Clear();
    loaded.LoadBody(ar, schema);

    m_activity = std::move(loaded.m_activity);
    m_entries = std::move(loaded.m_entries); // map nodes move, so the list stays valid
    m_order = std::move(loaded.m_order);
    m_house = loaded.m_house;
    m_name = std::move(loaded.m_name);
    m_layout = loaded.m_layout;
    m_piles = std::move(loaded.m_piles);
    m_version = loaded.m_version;
}

void CCardCollection::StoreBody(XQ::CArchive& ar, int schema) {
    // Every entry stands as often as its allotted count. A version-10 list
    // holds an entry once per copy, so there each element stands once (in
    // list order) until the entry's allotted count is used up.
    std::string cards;
    std::map<const CollectionEntry*, int> written;
    auto put = [&](const CollectionEntry* e, int times) {
        for (int i = 0; i < times; ++i) {
            cards += std::to_string(e->number);
            cards += '\t';
        }
        written[e] += times;
    };
    for (const CollectionEntry* e : m_order) {
        const int done = written[e];
        if (m_version == 10) {
            if (done < e->allotted) put(e, 1);
        } else if (done == 0) {
            put(e, e->allotted);
        }
    }
    for (const CollectionEntry* e : m_order)
        if (written[e] < e->allotted) put(e, e->allotted - written[e]);

    ar.WriteInt(kHeadMark);
    ar.WriteString(m_name);
    ar.WriteInt(-1);
    ar.WriteInt(m_house);
    ar.WriteInt(Total());
    ar.WriteString(cards);
    if (schema <= 10) return;

    ar.WriteInt(kTagActivity);
    ar.WriteInt(m_layout[0]);
    ar.WriteInt(m_layout[1]);
    ar.WriteInt(static_cast<int>(m_piles.size()));
    for (const auto& pile : m_piles) {
        ar.SetObjectSchema(30);
        CCardPile plain;
        (pile ? *pile : plain).Serialize(ar);
        ar.SetObjectSchema(schema);
    }
    ar.WriteByte(static_cast<std::uint8_t>(m_activity->KindLetter()));
    if (!m_activity->IsPreconstructed()) return;
    ar.WriteInt(EntryCount());
    for (const auto& [number, entry] : m_entries) {
        ar.WriteInt(number);
        ar.WriteInt(entry.copies);
    }
}

void CCardCollection::LoadBody(XQ::CArchive& ar, int schema) {
    ar.ReadInt();
    m_name = ar.ReadString();
    ar.ReadInt();
    const int house = ar.ReadInt();
    if (house < 0 || house > 12) Damaged("house " + std::to_string(house) + " out of range");
    m_house = house;
    ar.ReadInt();
    const std::string cards = ar.ReadString();

    // Decimal numbers apart by white space, up to the first thing that is not one.
    std::size_t pos = 0;
    for (;;) {
        while (pos < cards.size() && std::isspace(static_cast<unsigned char>(cards[pos]))) ++pos;
        if (pos >= cards.size() || !std::isdigit(static_cast<unsigned char>(cards[pos]))) break;
        long long number = 0;
        while (pos < cards.size() && std::isdigit(static_cast<unsigned char>(cards[pos])) &&
               number <= 0x7FFFFFFF)
            number = number * 10 + (cards[pos++] - '0');
        if (number > 0x7FFFFFFF) Damaged("card number out of range");
        if (number == 0) {
            Log(2) << "CCC: card string of \"" << m_name << "\" names card 0; skipped" << std::endl;
            continue;
        }
        if (Entry(static_cast<int>(number)).copies >= kMaxCopiesOnRead)
            Damaged("more than " + std::to_string(kMaxCopiesOnRead) + " copies of card " +
                    std::to_string(number));
        Add(static_cast<int>(number), 1);
    }
    if (pos < cards.size())
        Log(2) << "CCC: card string of \"" << m_name << "\" ends at offset " << pos
               << " with something that is not a number" << std::endl;

    // A file without the activity letter (the legacy head, or an extension
    // that ends before it) is a deck whatever the collection was: its card
    // string holds the deck's cards, which are its allotted copies, so that
    // storing it writes them again.
    auto keepCards = [this] {
        for (auto& [number, entry] : m_entries) entry.allotted = entry.copies;
    };
    if (schema <= 10) return keepCards();
    const int tag = ar.AtEnd() ? 0 : ar.ReadInt();
    if (tag != kTagLayout && tag != kTagPiles && tag != kTagActivity) return keepCards();
    const int a = ar.ReadInt();
    const int b = ar.ReadInt();
    m_layout = {a, b};
    if (tag == kTagLayout) return keepCards();

    // A stored pile is a counted name and an int: at least five bytes.
    const int count = ReadCount(ar, 5, "pile");
    std::vector<std::unique_ptr<CCardPile>> piles;
    for (int i = 0; i < count; ++i) {
        auto pile = std::make_unique<CCardPile>();
        ar.SetObjectSchema(30);
        pile->Serialize(ar);
        ar.SetObjectSchema(schema);
        piles.push_back(std::move(pile));
    }
    m_piles = std::move(piles);
    if (tag == kTagPiles) return keepCards();

    const char letter = ar.AtEnd() ? 'O' : static_cast<char>(ar.ReadByte());
    SetActivity(letter);
    // The card string holds each deck's allotted copies. They were read
    // under whatever activity the collection had; a deck activity takes them
    // as its allotted counts, as it would have had it been in place.
    if (m_activity->KindLetter() != 'B')
        for (auto& [number, entry] : m_entries) entry.allotted = entry.copies;
    if (!m_activity->IsPreconstructed()) return;
    const int entries = ReadCount(ar, 8, "entry");
    for (int i = 0; i < entries; ++i) {
        const int number = ar.ReadInt();
        const int copies = ar.ReadInt();
        if (copies < 0 || copies > kMaxCopiesOnRead)
            Damaged(std::to_string(copies) + " copies of card " + std::to_string(number) +
                    " (0.." + std::to_string(kMaxCopiesOnRead) + ")");
        Entry(number).copies = copies;
    }
}
