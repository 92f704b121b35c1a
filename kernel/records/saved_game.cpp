#include "kernel/records/saved_game.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "carddata/card_collection.h"
#include "carddata/deck.h"
#include "foundation/instance_index.h"
#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "foundation/shared_file.h"
#include "interfaces/agent_facets.h"
#include "interfaces/game_context.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/scenario_map.h"
#include "kernel/game/scratch_game.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/card_pool.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_node.h"
#include "spells/spell_target.h"

namespace {

XQ::CObject* MakeNothing() {
    return nullptr;
}

// The schemas the parts are read with.
constexpr int kDeckSchema = 10;
constexpr int kPlainMapSchema = 1;

constexpr const char* kExtensionTag = "QvGameExtension";

void WriteCost(XQ::CArchive& ar, const CSpellCost& cost) {
    ar.WriteInt(cost.GetHouse());
    for (int sphere : CSpellCost::kSpheres) ar.WriteInt(cost.GetCount(sphere));
}

CSpellCost ReadCost(XQ::CArchive& ar) {
    CSpellCost cost;
    int house = ar.ReadInt();
    if (house < 0 || house > 12)
        throw XQ::CArchiveException(XQ::CArchiveException::generic,
                                    "saved game: house index out of range");
    cost.SetHouse(house);
    for (int sphere : CSpellCost::kSpheres) cost.SetCount(sphere, ar.ReadInt());
    return cost;
}

// The world's once-per-game helper; null when the game has no world.
CSpell* OnceRecordOf(CGameKernel& k) {
    CRuleTarget* world = k.GetWorld();
    return world ? world->FindSpell(CRuleTarget::kOneInSetHelper) : nullptr;
}

void Refuse(const std::string& what) {
    throw XQ::CArchiveException(XQ::CArchiveException::generic, "saved game: " + what);
}

// A count read from a file, bounded.
int ReadCount(XQ::CArchive& ar, int most, const char* what) {
    int n = ar.ReadInt();
    if (n < 0 || n > most) Refuse(std::string("bad count of ") + what);
    return n;
}

// The instance marks a game hands new numbers from. A loaded game starts
// from the saved ones, so that objects made after the load are numbered as
// in the game that was saved.
int& SpellMark() {
    return KZ::TInstanceHmark<CSpell>::Mark();
}
int& CreatureMark() {
    return KZ::TInstanceHmark<QVCreature>::Mark();
}
int& RandomizerMark() {
    return KZ::TInstanceHmark<QVRandomizer>::Mark();
}

// The list is cast again tail first, and a cast appends the spell to its
// creature: each creature's spells take the places its spells hold in the
// list, in the order they were attached, so a reload attaches them in that
// order. A copy made after a newer spell (a vampire's child on its novice)
// would otherwise come back ahead of it.
void KeepAttachOrder(std::vector<CSpell*>& spells) {
    std::vector<QVCreature*> creatures;
    for (CSpell* s : spells)
        if (QVCreature* c = s->GetCreature();
            c && std::find(creatures.begin(), creatures.end(), c) == creatures.end())
            creatures.push_back(c);
    for (QVCreature* c : creatures) {
        std::vector<std::size_t> places;
        std::vector<CSpell*> attached;
        for (const SpellRef& ref : AttachedSpells(c)) {
            auto it = std::find(spells.begin(), spells.end(), ref.get());
            if (it == spells.end() || (*it)->GetCreature() != c) continue;
            places.push_back(static_cast<std::size_t>(it - spells.begin()));
            attached.push_back(ref.get());
        }
        std::sort(places.begin(), places.end(), std::greater<>());
        for (std::size_t i = 0; i < places.size(); ++i) spells[places[i]] = attached[i];
    }
}

// A hand card takes its saved cost when the card can have that cost (its
// catalogue cost, or one it revolved to); any other keeps the catalogue's.
void RestoreHandCost(CSpell* spell, const CSpellCost& saved) {
    if (!spell || saved.Equals(spell->GetOwnCost())) return;
    if (!CostFitsCard(saved, spell->GetNumber(), spell)) {
        Log(2) << "CMD::Ser: hand card " << spell->GetNumber() << " keeps its catalogue cost, not "
               << saved.GetCode() << std::endl;
        return;
    }
    spell->SetCost(saved);
}

} // namespace

SObjectSchemaScope::SObjectSchemaScope(XQ::CArchive& ar, int schema)
    : m_ar(ar), m_saved(ar.GetObjectSchema()) {
    ar.SetObjectSchema(schema);
}

SObjectSchemaScope::~SObjectSchemaScope() {
    m_ar.SetObjectSchema(m_saved);
}

const XQ::CRuntimeClass* CSavedGame::RuntimeClass() {
    static const XQ::CRuntimeClass rc{"CMageDlg", 1, &MakeNothing};
    return &rc;
}

const XQ::CRuntimeClass* CSavedGame::GetRuntimeClass() const {
    return RuntimeClass();
}

void CSavedGame::Serialize(XQ::CArchive& ar) {
    CGameKernel& k = m_kernel;
    if (!k.HasGame()) Refuse("no board and players to serialise");
    Log(7) << "CMD::Serialize()" << std::endl;
    if (ar.IsStoring()) {
        ar.WriteByte(kExtendedLead);
        Log(7) << "CMD::Ser.Deck" << std::endl;
        {
            SObjectSchemaScope schema(ar, kDeckSchema);
            CCardCollection collection;
            // One listing per card, in the order the deck is drawn.
            collection.SetFormatVersion(kDeckSchema);
            collection.SetActivity('O');
            if (m_deck) {
                collection.SetHouse(m_deck->House());
                for (int i = 0; i < m_deck->Count(); ++i) collection.Add(m_deck->CardAt(i).card, 1);
            }
            collection.Serialize(ar);
        }
        Log(7) << "CMD::Ser.Map" << std::endl;
        {
            SObjectSchemaScope schema(ar, CSquareArray::kSchema);
            k.GetBoard()->Serialize(ar);
        }
        Log(7) << "CMD::Ser.Neutral" << std::endl;
        k.Player(2)->Serialize(ar);
        Log(7) << "CMD::Ser.Red" << std::endl;
        k.Player(0)->Serialize(ar);
        Log(7) << "CMD::Ser.Blue" << std::endl;
        k.Player(1)->Serialize(ar);
        StoreExtension(ar);
        return;
    }

    m_extended = ar.ReadByte() == kExtendedLead;
    Log(7) << "CMD::Ser.Deck" << std::endl;
    {
        SObjectSchemaScope schema(ar, kDeckSchema);
        CCardCollection collection;
        collection.Serialize(ar);
        if (m_deck) m_deck->AssignCollection(collection, false);
    }
    Log(7) << "CMD::Ser.Map" << std::endl;
    {
        SObjectSchemaScope schema(ar, m_extended ? CSquareArray::kSchema : kPlainMapSchema);
        k.GetBoard()->Serialize(ar);
    }
    // The board is drawn again once everything is in, also after a failure.
    struct SSpriteHold {
        IKernelHost& host;
        explicit SSpriteHold(IKernelHost& h) : host(h) { host.SuspendSpriteDrawing(true); }
        ~SSpriteHold() { host.SuspendSpriteDrawing(false); }
    } sprites(k.Host());
    Log(7) << "CMD::Ser.Neutral" << std::endl;
    k.Player(2)->Serialize(ar);
    k.Player(2)->SetColourIndex(2);
    Log(7) << "CMD::Ser.Red" << std::endl;
    k.Player(0)->Serialize(ar);
    Log(7) << "CMD::Ser.Blue" << std::endl;
    k.Player(1)->Serialize(ar);
    // A file of the plain form, or one written before the world's record
    // was kept, leaves the fresh game's empty record.
    if (CRuleTarget* world = k.GetWorld()) world->EnsureOnceRecord();
    if (m_extended) LoadExtension(ar);
    k.GetBoard()->InvalidateQuorvels();
    k.Host().SetBoardIndex(-1);
}

// --- The extension.

void CSavedGame::StoreExtension(XQ::CArchive& ar) {
    CGameKernel& k = m_kernel;
    ar.WriteString(kExtensionTag);
    ar.WriteInt(kExtensionVersion);
    ar.WriteFlag(k.LocalHasEdge());
    for (int i = 0; i < 3; ++i) {
        CGamePlayer* p = k.Player(i);
        ar.WriteString(p->GetName());
        WriteCost(ar, p->GetMana());
        WriteCost(ar, p->GetCollectedMana());
        ar.WriteInt(p->GetInitiativeDelta());
        ar.WriteInt(p->GetBattleAnimationFlag());
        // The order of the player's groups on the board: turn steps walk it.
        std::vector<CPoint> order;
        for (CGroup* g : p->GetGroups())
            if (CSquare* s = g->GetSquare(); s && s->GetGroup() == g)
                order.push_back(s->GetPosition());
        ar.WriteInt(static_cast<int>(order.size()));
        for (CPoint at : order) {
            ar.WriteInt(at.x);
            ar.WriteInt(at.y);
        }
    }
    ar.WriteString(m_deck ? m_deck->Text() : std::string());
    CHand& hand = k.Hand();
    for (int slot = 0; slot < CHand::kSize; ++slot) {
        SDeckEntry e;
        if (m_storedHand) {
            if (slot < static_cast<int>(m_storedHand->size()))
                e = (*m_storedHand)[static_cast<std::size_t>(slot)];
        } else if (CSpell* s = hand.SpellAt(slot)) {
            e = {s->GetNumber(), s->GetOwnCost().GetHouse()};
        }
        ar.WriteInt(e.card);
        ar.WriteInt(e.house);
    }
    ar.WriteInt(hand.GetLastDiscard().card);
    ar.WriteInt(hand.GetLastDiscard().house);
    ar.WriteFlag(hand.IsDrawing());

    // The spells in play, newest first: the list is cast again tail first,
    // so they come back in the order they were first cast.
    std::vector<CSpell*> spells;
    for (int i = 0; i < 3; ++i)
        for (CSpellNode* n = k.Player(i)->GetSpellList(); n; n = n->Next())
            if (CSpell* s = n->Spell(); s && !n->IsDead() && !s->HasEnded()) spells.push_back(s);
    // Spells nobody owns (terrain a card lays for no one) are in no
    // player's list: their squares hold them.
    for (CSquare* square : BoardSquares(k.GetBoard()))
        for (const SpellRef& ref : AttachedSpells(square))
            if (CSpell* s = ref.get(); s && !s->GetOwner() && !s->HasEnded() &&
                                       std::find(spells.begin(), spells.end(), s) == spells.end())
                spells.push_back(s);
    // A group spell's copies share its number: among them the later in the
    // list is written first, so that they are cast again in list order.
    std::reverse(spells.begin(), spells.end());
    std::stable_sort(spells.begin(), spells.end(), [](const CSpell* a, const CSpell* b) {
        return a->GetInstanceIndex() > b->GetInstanceIndex();
    });
    KeepAttachOrder(spells);
    CSpellNode* head = nullptr;
    for (CSpell* s : spells) CSpellNode::Append(head, s);
    std::unique_ptr<CSpellNode> list(head ? head : new CSpellNode);
    list->Serialize(ar);

    QVRandomizer* random = GetSharedRandomizer();
    ar.WriteUInt(random ? random->GetState() : 0);
    ar.WriteInt(SpellMark());
    ar.WriteInt(CreatureMark());
    ar.WriteInt(RandomizerMark());
    IOrderAgent* agent = k.GetOrderAgent();
    ar.WriteInt(agent ? std::max(agent->GetTurn(), 0) : 0);
    // The world's once-per-game record, which no player's list holds.
    CLayerState record;
    if (CSpell* once = OnceRecordOf(k)) once->SaveLayerState(record);
    ar.WriteString(record.Count() ? record.Text() : std::string());
    ar.WriteInt(k.GetBoard()->GetRealm());
    // The hand cards' own costs, slot by slot (an empty cost for an empty
    // slot or a stored hand, which take the catalogue's).
    for (int slot = 0; slot < CHand::kSize; ++slot) {
        CSpell* s = m_storedHand ? nullptr : hand.SpellAt(slot);
        WriteCost(ar, s ? s->GetOwnCost() : CSpellCost());
    }
    // Their charges: a token card's tokens go with its raised cost.
    for (int slot = 0; slot < CHand::kSize; ++slot) {
        CSpell* s = m_storedHand ? nullptr : hand.SpellAt(slot);
        ar.WriteInt(s ? s->GetCharge() : 0);
    }
    // Each player's structure squares in the order the player keeps them
    // (the order the structures were won); the board record alone would
    // give them back in board order.
    for (int i = 0; i < 3; ++i) {
        const std::vector<CSquare*>& squares = k.Player(i)->GetFactorySquares();
        ar.WriteInt(static_cast<int>(squares.size()));
        for (CSquare* square : squares) {
            const CPoint at = square ? square->GetPosition() : CPoint(-1, -1);
            ar.WriteInt(at.x);
            ar.WriteInt(at.y);
        }
    }
    // Each player's spells in its list's order, as places in the list
    // written above: the casts on loading append them in the written order,
    // which follows the creatures' own orders, while the player's order
    // decides which of its spells hears an event first.
    for (int i = 0; i < 3; ++i) {
        std::vector<int> places;
        for (CSpellNode* n = k.Player(i)->GetSpellList(); n; n = n->Next()) {
            auto it = std::find(spells.begin(), spells.end(), n->Spell());
            if (!n->IsDead() && it != spells.end())
                places.push_back(static_cast<int>(it - spells.begin()));
        }
        ar.WriteInt(static_cast<int>(places.size()));
        for (int place : places) ar.WriteInt(place);
    }
    // Each player's spheres chosen for squares and not yet sent (a choice
    // asked at the commence travels with the next orders), the mana of
    // choices not yet applied, and the mana granted since the collect.
    for (int i = 0; i < 3; ++i) {
        CGamePlayer* p = k.Player(i);
        std::vector<CGamePlayer::SManaChoice> choices;
        for (const CGamePlayer::SManaChoice& c : p->ManaChoices())
            if (c.square) choices.push_back(c);
        ar.WriteInt(static_cast<int>(choices.size()));
        for (const CGamePlayer::SManaChoice& c : choices) {
            ar.WriteInt(c.square->GetPosition().x);
            ar.WriteInt(c.square->GetPosition().y);
            ar.WriteInt(c.sphere);
        }
        WriteCost(ar, p->PendingChosenMana());
        WriteCost(ar, p->GrantedMana());
    }
    ar.WriteInt(GameCardSets());
    ar.WriteInt(random ? random->GetInstanceIndex() : 0);
}

void CSavedGame::LoadExtension(XQ::CArchive& ar) {
    CGameKernel& k = m_kernel;
    if (ar.ReadString() != kExtensionTag) Refuse("damaged extension");
    int version = ar.ReadInt();
    if (version < 1 || version > kExtensionVersion)
        Refuse("unknown extension version " + std::to_string(version));
    bool localHasEdge = ar.ReadFlag();
    struct SPlayerPart {
        std::string name;
        CSpellCost mana, collected;
        int initiative = 0, battleAnimation = -1;
        std::vector<CPoint> groupOrder;
    } parts[3];
    for (SPlayerPart& part : parts) {
        part.name = ar.ReadString();
        part.mana = ReadCost(ar);
        part.collected = ReadCost(ar);
        part.initiative = ar.ReadInt();
        part.battleAnimation = ar.ReadInt();
        int groups = ReadCount(ar, 144, "groups");
        for (int i = 0; i < groups; ++i) {
            CPoint at;
            at.x = ar.ReadInt();
            at.y = ar.ReadInt();
            part.groupOrder.push_back(at);
        }
    }
    std::string deckText = ar.ReadString();
    SDeckEntry slots[CHand::kSize];
    for (SDeckEntry& e : slots) {
        e.card = ar.ReadInt();
        e.house = ar.ReadInt();
        if (e.house < 0 || e.house > 12) Refuse("bad hand card house");
    }
    SDeckEntry lastDiscard;
    lastDiscard.card = ar.ReadInt();
    lastDiscard.house = ar.ReadInt();
    bool drawing = ar.ReadFlag();

    // The players are named before their spells are cast again, since a
    // cast's messages name the spell's owner. A map without names leaves
    // the ones the game has.
    for (int i = 0; i < 3; ++i)
        if (!parts[i].name.empty()) k.Player(i)->SetName(parts[i].name);
    // Spells come back by being cast again, which runs their execution:
    // the counters and mana they touch are set from the record afterwards.
    std::vector<SpellRef> loaded;
    {
        CSpellNode list;
        list.Serialize(ar);
        for (CSpellNode* n = &list; n; n = n->Next()) loaded.emplace_back(n->Spell());
    }
    std::uint32_t state = ar.ReadUInt();
    if (state >= QVRandomizer::kModulus) Refuse("randomizer state out of range");
    int marks[3];
    for (int& mark : marks)
        if ((mark = ar.ReadInt()) < 0) Refuse("bad instance mark");
    int turn = 0;
    if (version >= 2 && (turn = ar.ReadInt()) < 0) Refuse("bad turn number");
    CLayerState record;
    bool recorded = false;
    if (version >= 3) {
        std::string text = ar.ReadString();
        recorded = !text.empty();
        if (recorded && !CLayerState::Read(text, record)) Refuse("damaged once-per-game record");
    }
    // Older files leave the zones of realm 0 that the board record gave.
    int realm = 0;
    if (version >= 4 && ((realm = ar.ReadInt()) < -1 || realm > 6)) Refuse("bad realm");
    CSpellCost handCosts[CHand::kSize];
    if (version >= 5)
        for (CSpellCost& cost : handCosts) cost = ReadCost(ar);
    int handCharges[CHand::kSize] = {};
    bool chargesSaved = version >= 6;
    if (chargesSaved)
        for (int& charge : handCharges) charge = ar.ReadInt();
    std::vector<CPoint> structureOrder[3];
    if (version >= 7)
        for (std::vector<CPoint>& order : structureOrder) {
            int count = ReadCount(ar, 144, "structures");
            for (int i = 0; i < count; ++i) {
                CPoint at;
                at.x = ar.ReadInt();
                at.y = ar.ReadInt();
                order.push_back(at);
            }
        }
    std::vector<const CSpell*> spellOrder[3];
    if (version >= 8)
        for (std::vector<const CSpell*>& order : spellOrder) {
            int count = ReadCount(ar, SavedSpellList::kMaxNodes, "player spells");
            for (int i = 0; i < count; ++i) {
                int place = ar.ReadInt();
                if (place < 0 || place >= static_cast<int>(loaded.size()))
                    Refuse("bad place in a player's spell order");
                if (const CSpell* s = loaded[static_cast<std::size_t>(place)].get())
                    order.push_back(s);
            }
        }
    struct SManaPart {
        std::vector<CGamePlayer::SManaChoice> choices;
        CSpellCost pending, granted;
    } manaParts[3];
    if (version >= 8)
        for (SManaPart& part : manaParts) {
            int count = ReadCount(ar, 144, "mana choices");
            for (int i = 0; i < count; ++i) {
                CPoint at;
                at.x = ar.ReadInt();
                at.y = ar.ReadInt();
                int sphere = ar.ReadInt();
                CSquare* square = k.GetBoard()->SquareAtIfOwned(at);
                if (!square) Refuse("mana choice off the board");
                if (std::find(std::begin(CSpellCost::kSpheres), std::end(CSpellCost::kSpheres),
                              sphere) == std::end(CSpellCost::kSpheres))
                    Refuse("bad sphere of a mana choice");
                part.choices.push_back({square, sphere});
            }
            part.pending = ReadCost(ar);
            part.granted = ReadCost(ar);
        }
    // Older files leave the card sets the game started with.
    int cardSets = -1, randomNumber = 0;
    if (version >= 9) {
        if ((cardSets = ar.ReadInt()) < 0 || cardSets > 63) Refuse("bad card sets");
        if ((randomNumber = ar.ReadInt()) < 0) Refuse("bad randomizer number");
    }

    // A group whose control a spell changed was in its controller's list
    // when saved; the board record puts it back in its owner's. The saved
    // order names it under the controller, and the restored spells agree.
    for (int i = 0; i < 3; ++i) {
        CGamePlayer* p = k.Player(i);
        for (CPoint at : parts[i].groupOrder) {
            CSquare* s = k.GetBoard()->SquareAtIfOwned(at);
            CGroup* g = s ? s->GetGroup() : nullptr;
            if (!g || p->OwnsGroup(g) || g->GetController() != p) continue;
            k.ForgetGroup(g);
            p->AddGroup(g);
        }
    }
    for (int i = 0; i < 3; ++i) {
        CGamePlayer* p = k.Player(i);
        // The saved order first, the groups it does not name after them.
        std::vector<CGroup*> ordered;
        for (CPoint at : parts[i].groupOrder) {
            CSquare* s = k.GetBoard()->SquareAtIfOwned(at);
            CGroup* g = s ? s->GetGroup() : nullptr;
            if (g && p->OwnsGroup(g) &&
                std::find(ordered.begin(), ordered.end(), g) == ordered.end())
                ordered.push_back(g);
        }
        for (CGroup* g : p->GetGroups())
            if (std::find(ordered.begin(), ordered.end(), g) == ordered.end()) ordered.push_back(g);
        for (CGroup* g : ordered) p->RemoveGroup(g);
        for (CGroup* g : ordered) p->AddGroup(g);
        p->SetMana(parts[i].mana);
        p->SetCollectedMana(parts[i].collected);
        p->TakeInitiativeDelta();
        p->AddInitiativeDelta(parts[i].initiative);
        p->SetBattleAnimationFlag(parts[i].battleAnimation);
        // The saved structure order first, squares it does not name after
        // them in the order the board gave; a name that is not the
        // player's structure now is passed over.
        if (version >= 7) {
            std::vector<CSquare*> squares;
            for (CPoint at : structureOrder[i]) {
                CSquare* s = k.GetBoard()->SquareAtIfOwned(at);
                const std::vector<CSquare*>& held = p->GetFactorySquares();
                if (s && std::find(held.begin(), held.end(), s) != held.end() &&
                    std::find(squares.begin(), squares.end(), s) == squares.end())
                    squares.push_back(s);
            }
            for (CSquare* s : p->GetFactorySquares())
                if (std::find(squares.begin(), squares.end(), s) == squares.end())
                    squares.push_back(s);
            for (CSquare* s : squares) p->RemoveFactorySquare(s);
            for (CSquare* s : squares) p->AddFactorySquare(s);
        }
        // The saved spell order first; spells it does not name (made while
        // loading) after them as they came.
        if (version >= 8) {
            p->ReorderSpells(spellOrder[i]);
            p->RestoreManaChoices(std::move(manaParts[i].choices), manaParts[i].pending,
                                  manaParts[i].granted);
        }
    }
    if (m_deck && !deckText.empty()) {
        std::istringstream in(deckText);
        in.imbue(std::locale::classic());
        if (!m_deck->Read(in)) Refuse("damaged deck text");
    }
    CHand& hand = k.Hand();
    hand.DiscardAll();
    for (int slot = 0; slot < CHand::kSize; ++slot)
        if (slots[slot].card != 0 &&
            !hand.Restore(slot, k.LocalPlayer(), slots[slot].card, slots[slot].house))
            Log(2) << "CMD::Ser: dropped hand card " << slots[slot].card << std::endl;
        else if (version >= 5 && slots[slot].card != 0) {
            // The charge first: a token card's cost is checked against it.
            if (CSpell* s = hand.SpellAt(slot); s && chargesSaved) s->SetCharge(handCharges[slot]);
            RestoreHandCost(hand.SpellAt(slot), handCosts[slot]);
        }
    hand.SetLastDiscard(lastDiscard);
    hand.SetDrawing(drawing);
    if (localHasEdge != k.LocalHasEdge()) k.SetLocalHasEdge(localHasEdge);
    if (QVRandomizer* random = GetSharedRandomizer()) {
        random->Reseed(state);
        if (randomNumber > 0) random->SetInstanceIndex(randomNumber);
    }
    if (cardSets >= 0) SetGameCardSets(cardSets);
    // Objects made and dropped while loading took numbers too: the marks
    // go back to the saved ones, above every number in use.
    int creatures = marks[1], randomizers = marks[2];
    for (CSquare* s : BoardSquares(k.GetBoard()))
        if (CGroup* g = s->GetGroup()) {
            randomizers = std::max(randomizers, g->GetInstanceIndex());
            for (QVCreature* c : g->Walk()) creatures = std::max(creatures, c->GetInstanceIndex());
        }
    if (QVRandomizer* random = GetSharedRandomizer())
        randomizers = std::max(randomizers, random->GetInstanceIndex());
    SpellMark() = std::max(SpellMark(), marks[0]);
    CreatureMark() = creatures;
    RandomizerMark() = randomizers;
    if (recorded)
        if (CSpell* once = OnceRecordOf(k)) once->RestoreLayerState(record);
    if (version >= 4) k.GetBoard()->AssignTerrainZones(realm);
    m_loadedTurn = turn;
    // 0 is a file made outside a played game (a tutorial map): loading it,
    // also between lessons, leaves the turn alone.
    if (turn > 0)
        if (IOrderAgent* agent = k.GetOrderAgent()) agent->SetTurn(turn);
}

// --- Files.

namespace {

// Takes the bytes of a file as the shared-file reader hands them over.
class SFileBytes : public XQ::CObject {
public:
    static const XQ::CRuntimeClass* RuntimeClass() {
        static const XQ::CRuntimeClass rc{"CMageDlg", 1, &MakeNothing};
        return &rc;
    }
    const XQ::CRuntimeClass* GetRuntimeClass() const override { return RuntimeClass(); }
    void Serialize(XQ::CArchive& ar) override { bytes = ar.Buffer(); }
    std::vector<std::uint8_t> bytes;
};

} // namespace

bool CSavedGame::Load(const std::string& path) {
    SFileBytes file;
    CFileException error;
    if (!SerializeFileLocked(file, path, 1, &error)) return false;
    return LoadBytes(file.bytes, path);
}

bool CSavedGame::LoadBytes(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    // A trial in a game of its own: only a file that loads whole there is
    // loaded into this one.
    {
        SScratchGame scratch;
        SGameSentry scope(scratch.Context());
        CSavedGame trial(scratch.Kernel(), m_deck ? &scratch.Deck() : nullptr);
        if (!trial.LoadChecked(bytes, what)) return false;
    }
    return LoadChecked(bytes, what);
}

bool CSavedGame::LoadChecked(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    try {
        XQ::CArchive ar(bytes);
        Serialize(ar);
        // The extended form ends with its extension; more is damage.
        if (m_extended && !ar.AtEnd()) Refuse("data after the end of the game");
        return true;
    } catch (const XQ::CArchiveException& e) {
        Log(2) << "CMD::Serialize: refused " << what << ": " << e.what() << std::endl;
        return false;
    }
}

bool CSavedGame::Save(const std::string& path) {
    CFileException error;
    return SerializeFileLocked(*this, path, 0, &error);
}

std::vector<std::uint8_t> CSavedGame::SaveBytes() {
    XQ::CArchive ar;
    Serialize(ar);
    return ar.Buffer();
}

// --- Tutorial maps.

bool LoadScenarioMap(const std::string& path, CGameKernel& kernel, CDeck* deck) {
    Log(7) << "CMD::LoadScenarioMap(" << path << ")" << std::endl;
    return CSavedGame(kernel, deck).Load(path);
}

bool ReadScenarioBoard(const std::string& path, SScenarioBoard& board) {
    SScratchGame game;
    SGameSentry scope(game.Context());
    if (!LoadScenarioMap(path, game.Kernel(), nullptr)) return false;
    board = SScenarioBoard{};
    for (CSquare* square : BoardSquares(game.Kernel().GetBoard())) {
        const int kind = square->GetTerrainKind();
        if (kind >= 0 && kind < static_cast<int>(board.terrain.size())) ++board.terrain[kind];
    }
    if (QVRandomizer* random = GetSharedRandomizer()) board.seed = random->GetState();
    return true;
}

bool WriteScenarioMap(const ScenarioMap& map, const std::string& mapPath, std::string& error) {
    SScratchGame game;
    SGameSentry scope(game.Context());
    CGameKernel& k = game.Kernel();
    // The tutorial's player is blue, as the tutorial's set-up makes it and
    // the lessons' hints say (the board's record carries the side); the
    // player's house is Life, the opponent's Justice.
    k.SetView(false);
    k.SetPlayer(1, "", 2);
    k.SetPlayer(0, "", 5);
    if (!BuildScenarioBoard(map, *k.GetBoard(), error)) return false;
    CCardCollection collection;
    collection.SetFormatVersion(10);
    collection.SetActivity('O');
    collection.SetHouse(k.LocalPlayer()->GetHouse());
    for (int card : map.deck) collection.Add(card, 1);
    game.Deck().AssignCollection(collection, false);
    std::vector<SDeckEntry> hand;
    for (int card : map.hand) hand.push_back({card, 0});
    CSavedGame saved(k, &game.Deck());
    saved.SetStoredHand(std::move(hand));
    if (!saved.Save(mapPath)) {
        error = "cannot write " + mapPath;
        return false;
    }
    return true;
}

bool BuildScenarioMapFile(const std::string& textPath, const std::string& mapPath,
                          std::string& error) {
    ScenarioMap map;
    return ReadScenarioMapFile(textPath, map, error) && WriteScenarioMap(map, mapPath, error);
}
