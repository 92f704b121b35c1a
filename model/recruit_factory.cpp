/*
 * Runs the structures that collect novices over the turns and spend them on recruits or mana.
 * Phase 1 counts down to a delivery, AddNovices fills the list, training ties up a novice from it,
 * and ClearUsedNovices drops those in use. The list and the count in the record change together,
 * because the limit is tested on the count while searches walk the list. Periods, quantities,
 * houses and mana pass through the square, which can alter them, and an event answer below 5
 * refuses the step. Loading rebuilds the same state, so the board and the players must exist
 * before it.
 */
#include "model/recruit_factory.h"

#include <array>

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/kernel_records.h"
#include "model/model_rules.h"
#include "model/novice_record.h"
#include "model/rule_constants.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "model/trainee_scope.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace {

XQ::CObject* MakeFactory() {
    return new CRecruitFactory;
}
XQ::CObject* MakeKeep() {
    return new CKeep;
}
const XQ::CRuntimeClass kFactoryClass = {"CRecruitFactory", CRecruitFactory::kSchema, &MakeFactory};
// The Quorvel shares the base's schema number because its record is two spheres followed by the
// base record; raising kSchema raises it for both.
const XQ::CRuntimeClass kKeepClass = {"CKeep", CRecruitFactory::kSchema, &MakeKeep};

void RefuseRecord(const std::string& what) {
    throw XQ::CArchiveException(XQ::CArchiveException::generic, "structure record: " + what);
}

IFWKernel* Kernel() {
    CGameContext* game = CurrentGame();
    return game ? game->Kernel() : nullptr;
}

bool IsLocal(const CPlayer* player) {
    IFWKernel* kernel = Kernel();
    return player && kernel && kernel->IsLocalPlayer(player);
}

// The spells on a group are tested again after its creatures changed.
void RecheckCreatureSpells(CGroup* group) {
    if (!group) return;
    for (QVCreature* c : group->Walk())
        if (c->IsAlive()) c->Revalidate(nullptr);
}

bool GroupCanTakeRecruit(CGroup* group) {
    return !group || group->HasRoom();
}

// The order is the numbering: index 0 is id 196. A picture with a lit or "rec" form has that form
// right after it, and GetShownBoardArt relies on this when it adds one.
const std::array<std::string, 10>& BoardArtNames() {
    static const std::array<std::string, 10> names = {
        "structrs\\town1.bmp",        "structrs\\town1rec.bmp",     "structrs\\town2.bmp",
        "structrs\\town2rec.bmp",     "structrs\\town-neutral.bmp", "structrs\\ColonyRed.bmp",
        "structrs\\ColonyRedLit.bmp", "structrs\\ColonyBlue.bmp",   "structrs\\ColonyBlueLit.bmp",
        "structrs\\Colony.bmp"};
    return names;
}

// Bar pictures: the colony's, the town's, then one Quorvel bar per house.
const std::array<std::string, 14>& BarArtNames() {
    // House h sits at index h + 1, which is id 183 + h: house 1 is index 2 and id 184. The CKeep
    // constructor computes its default bar art by the same sum.
    static const std::array<std::string, 14> names = [] {
        std::array<std::string, 14> n;
        n[0] = "sidebars\\towns\\ColonyBar.bm_";
        n[1] = "sidebars\\towns\\TownBar.bm_";
        for (int house = 1; house <= 12; ++house)
            n[static_cast<std::size_t>(house + 1)] =
                "sidebars\\castles\\FortressBar" + std::to_string(house) + ".bm_";
        return n;
    }();
    return names;
}

// The name lookups return references, so their empty answer must be a string that outlives the
// call.
const std::string& NoName() {
    static const std::string empty;
    return empty;
}

} // namespace

int StructureArtId(const std::string& name) {
    const auto& names = BoardArtNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return 196 + static_cast<int>(i);
    return 0;
}

const std::string& StructureArtName(int id) {
    return id >= 196 && id <= 205 ? BoardArtNames()[static_cast<std::size_t>(id - 196)] : NoName();
}

int BarArtId(const std::string& name) {
    const auto& names = BarArtNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return 182 + static_cast<int>(i);
    return 0;
}

const std::string& BarArtName(int id) {
    return id >= 182 && id <= 195 ? BarArtNames()[static_cast<std::size_t>(id - 182)] : NoName();
}

// --- Construction

CRecruitFactory::CRecruitFactory() : CRecruitFactory(nullptr, kTown) {}

// With kind 4 the period is 4 and the countdown 5, so, if nothing alters them, the first delivery
// comes on the fifth tick and later ones on every fourth.
CRecruitFactory::CRecruitFactory(CSquare* square, int kind) : m_square(square) {
    m_record.period = kind;
    m_record.countdown = kind + 1;
}

CRecruitFactory::~CRecruitFactory() = default;

const XQ::CRuntimeClass* CRecruitFactory::RuntimeClass() {
    return &kFactoryClass;
}
const XQ::CRuntimeClass* CRecruitFactory::GetRuntimeClass() const {
    return &kFactoryClass;
}

// Player index 2 is the neutral player. Without a kernel, a structure that has an owner counts as
// not neutral.
bool CRecruitFactory::IsNeutral() const {
    IFWKernel* kernel = Kernel();
    return !m_owner || (kernel && kernel->GetPlayerIndex(m_owner) == 2);
}

// --- Pane

bool CRecruitFactory::ShowPane(CPoint) {
    return IsLocal(m_owner);
}

void CRecruitFactory::HidePane() {}

bool CRecruitFactory::FillsNovicePanel() const {
    IFWKernel* kernel = Kernel();
    return IsLocal(m_owner) || (kernel && !kernel->IsModeOne());
}

// Adding one selects the next picture in the table, such as 197 for 196. Training compares this
// value before and after, so the board is repainted when the last free novice is used or the first
// becomes free again.
int CRecruitFactory::GetShownBoardArt() const {
    return m_boardArt + (CountFreeNovices() > 0 && IsLocal(m_owner) ? 1 : 0);
}

void CRecruitFactory::RefreshBoard() const {
    if (!m_square || !IsLocal(m_owner)) return;
    CSquareArray* board = m_square->OwningBoard();
    if (!board || m_square->GetStructureKind() != CSquare::kQuorvel) {
        m_square->Redraw(0);
        return;
    }
    // The Quorvel's picture reaches into the pictures of the squares around
    // it: they are repainted back to front as the whole board is, then the
    // Quorvel's neighbours over the squares beside it.
    const CPoint centre = m_square->GetPosition();
    // The depth is dx + dy, so the 7 by 7 block is walked diagonal by diagonal, with each square
    // visited once: depth -6 holds just (-3, -3), depth -5 holds (-3, -2) and (-2, -3), and so on
    // to (3, 3).
    for (int depth = -6; depth <= 6; ++depth)
        for (int dx = -3; dx <= 3; ++dx)
            if (int dy = depth - dx; dy >= -3 && dy <= 3)
                if (CSquare* s = board->SquareAtIfOwned(centre + CSize(dx, dy))) s->Redraw(0);
    board->RedrawQuorvels();
}

// --- Own operations

void CRecruitFactory::TraineesChanged(int) {}

void CRecruitFactory::ChangeOwner(CPlayer* player, bool show) {
    if (player == m_owner) return;
    // This comes before the owner changes, because RefreshBoard draws only for a local owner: a
    // local player who loses the structure still sees its lit picture go.
    ClearNovices();
    if (m_owner) {
        m_owner->RemoveFactorySquare(m_square);
        // An owned structure is worth one point of initiative. This takes back the point given
        // below or on loading, so the two must stay paired.
        m_owner->AddInitiativeDelta(-1);
    }
    if (m_square) {
        // Both events go out while m_owner is still the former owner, so a handler that asks the
        // structure for its owner gets the old one.
        if (CGroup* group = m_square->GetGroup()) group->SendEvent(ON_STRUCTURE_CAPTURE);
        m_square->SendEvent(ON_STRUCTURE_CHANGE_OWNER);
    }
    m_owner = player;
    IFWKernel* kernel = Kernel();
    if (show && IsLocal(player) && kernel && kernel->IsModeOne()) {
        CGameContext* game = CurrentGame();
        IFWUI* ui = game ? game->UI() : nullptr;
        // The player can be used without a test here, since IsLocal answers false for null.
        int first = HouseManaPair(player->GetHouse()).first;
        if (ui) ChooseManaSphere(ui->ChooseManaFor(m_square, first));
    }
    if (m_owner) {
        m_owner->AddFactorySquare(m_square);
        m_owner->AddInitiativeDelta(1);
    }
    // The period is asked for after the new owner is in place, so that whatever alters it through
    // the square sees the new ownership.
    m_record.countdown = NovicePeriod();
}

int CRecruitFactory::GetManaSphere() const {
    return m_record.manaSphere;
}

// Choosing a sphere resets the structure's mana to one of that sphere, which also drops mana added
// by AddStructureMana. With -1 the sphere is stored but the mana stays as it was and the kernel is
// not told.
void CRecruitFactory::SetManaSphere(int sphere) {
    m_record.manaSphere = sphere;
    if (sphere == -1) return;
    m_record.mana.Clear();
    m_record.mana.SetCount(sphere, 1);
    if (IFWKernel* kernel = Kernel()) kernel->ChooseMana(sphere, this);
}

// When the kernel queues the choice, nothing changes here yet. Zero and negative spheres are not
// offered to the queue and are set at once.
void CRecruitFactory::ChooseManaSphere(int sphere) {
    IFWKernel* kernel = Kernel();
    if (sphere > 0 && kernel && kernel->QueueManaChoice(sphere, m_square)) return;
    SetManaSphere(sphere);
}

bool CRecruitFactory::TrainMana(CNoviceRecord*, int, int, int) {
    return false;
}

void CRecruitFactory::OnPhase(int phase) {
    if (phase == 1) NoviceTick();
}

void CRecruitFactory::ClearUsedNovices() {
    // Erasing destroys the novice's record and moves later novices to lower slots, so slot numbers
    // and pointers obtained before this call must not be kept across it.
    for (auto it = m_novices.begin(); it != m_novices.end();) {
        if ((*it)->IsInUse()) {
            it = m_novices.erase(it);
            --m_record.noviceCount;
        } else {
            ++it;
        }
    }
    if (m_record.noviceCount < 0) m_record.noviceCount = 0;
}

int CRecruitFactory::GetKind() const {
    return kTown;
}

bool CRecruitFactory::IsColony() const {
    return false;
}

void CRecruitFactory::UpdateBarImages() {}

// --- Counters

int CRecruitFactory::CountFreeNovices() const {
    int n = 0;
    for (const auto& b : m_novices)
        if (!b->IsInUse()) ++n;
    return n;
}

// The square alters a local copy, so the stored period stays the base value and effects do not
// pile up from one call to the next.
int CRecruitFactory::NovicePeriod() const {
    int v = m_record.period;
    if (m_square) m_square->AlterInt(ALTER_NOVICE_PERIOD, &v);
    return v < 1 ? 1 : v;
}

// The result is clamped for use as a number of turns: 0 gives 1 and 12 gives 9. The stored
// countdown is not clamped and may lie outside that range.
int CRecruitFactory::TurnsUntilNovice(int arg) const {
    int v = m_record.countdown;
    if (m_square) m_square->AlterIntWith(ALTER_NOVICE_UNTIL, &v, arg);
    return v <= 0 ? 1 : v > 9 ? 9 : v;
}

bool CRecruitFactory::IsOccupiedByEnemy() const {
    CGroup* group = m_square ? m_square->GetGroup() : nullptr;
    return group && group->GetController() != m_owner;
}

// The altered count is read before the decrement, so a reading of 1 means delivery on this tick. A
// countdown of 4, unaltered, reads 4, 3, 2, 1 and delivers on the fourth tick. Neutral structures
// do not count down at all. If the quantity is altered to 0, nothing is added but the countdown
// still restarts.
void CRecruitFactory::NoviceTick() {
    if (IsNeutral()) return;
    int t = TurnsUntilNovice(-1);
    --m_record.countdown;
    if (t - 1 > 0) return;
    int q = 1;
    if (m_square) m_square->AlterInt(ALTER_NOVICE_QUANTITY, &q);
    if (q > 0) AddNovices(q, 0, true);
    m_record.countdown = NovicePeriod();
}

// --- Novices

int CRecruitFactory::AddNovices(int count, int houseBit, bool refresh) {
    // Reaching the limit still answers 5; only a refused event gives a lower answer. Novices added
    // before the refusal stay.
    int answer = 5;
    for (; count > 0; --count) {
        if (m_record.noviceCount >= MaxNovicesPerStructure()) break;
        if (houseBit == 0) {
            // The house is settled on the first pass and reused for the rest, unless it is still
            // 0, in which case it is asked for again.
            houseBit = m_owner ? m_owner->GetHouseBit() : 0;
            if (m_square) m_square->AlterInt(ALTER_NOVICE_NATION, &houseBit);
        }
        int said = m_square ? m_square->SendEvent(ON_STRUCTURE_ADD_NOVICE) : 5;
        if (said < 5) {
            answer = said;
            break;
        }
        // A neutral structure still sends the event but receives no novice.
        if (!IsNeutral()) {
            m_novices.push_back(std::make_unique<CNoviceRecord>(this, houseBit));
            ++m_record.noviceCount;
        }
    }
    if (refresh) RefreshBoard();
    return answer;
}

void CRecruitFactory::ClearNovices() {
    m_novices.clear();
    m_record.noviceCount = 0;
    RefreshBoard();
}

CNoviceRecord* CRecruitFactory::NoviceAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(m_novices.size())) return nullptr;
    return m_novices[static_cast<std::size_t>(slot)].get();
}

int CRecruitFactory::IndexOfNovice(const CNoviceRecord* button) const {
    for (std::size_t i = 0; i < m_novices.size(); ++i)
        if (m_novices[i].get() == button) return static_cast<int>(i);
    return -1;
}

CNoviceRecord* CRecruitFactory::AssignNovice(int slot, int houseBit, int* formerHouseBit) {
    if (m_novices.empty()) return nullptr;
    // A given slot is taken as it is, even when the novice is in use, because taking a recruit
    // back must reach the novice tied to it. Its house is reported but not changed.
    if (slot != -1) {
        CNoviceRecord* novice = NoviceAt(slot);
        if (novice && formerHouseBit) *formerHouseBit = novice->GetHouseBit();
        return novice;
    }
    // Two passes keep retraining to a last resort. With free novices of houses 2 and 4, a request
    // for 4 takes the second unchanged; a request for 8 finds no match, so the first is changed to
    // 8 and 2 is reported as its former house.
    for (const auto& b : m_novices)
        if (!b->IsInUse() && b->GetHouseBit() == houseBit) {
            if (formerHouseBit) *formerHouseBit = houseBit;
            return b.get();
        }
    for (const auto& b : m_novices) {
        if (b->IsInUse()) continue;
        if (formerHouseBit) *formerHouseBit = b->GetHouseBit();
        Log(5) << "GNA(): " << RaceNameOfHouseBit(b->GetHouseBit()) << " to "
               << RaceNameOfHouseBit(houseBit) << "." << std::endl;
        b->SetHouseBit(houseBit);
        return b.get();
    }
    return nullptr;
}

QVCreature* CRecruitFactory::Train(CNoviceRecord* button, int houseBit, int direction,
                                   int unitClass) {
    // TrainBySlot passes null here when no novice could be assigned. This test and the one for
    // room come before the record is written, so these refusals leave no trace in the log.
    if (!button || !m_square) return nullptr;
    CGroup* group = m_square->GetGroup();
    if (direction > 0 && !GroupCanTakeRecruit(group)) return nullptr;
    SKioTrainRecruit record;
    record.houseBit = houseBit;
    record.noviceIndex = IndexOfNovice(button);
    record.factory = m_square->GetPosition();
    record.amount = direction;
    record.unitClass = unitClass;
    WriteRecordLine(record, 5);
    // Remembered before the novice is tied or untied, for the comparison that decides on a
    // repaint.
    const int shown = GetShownBoardArt();

    // Numbers and draws of trainees stay off the shared sequences.
    STraineeScope trainee;
    if (direction == 1) {
        QVCreature* recruit =
            MakeCreatureOnSquare(m_owner, m_square, unitClass, houseBit, nullptr, -1);
        button->Tie(recruit);
        if (!recruit) return nullptr;
        if (GetShownBoardArt() != shown) RefreshBoard();
        if (m_owner) m_owner->AddTrainee(recruit);
        TraineesChanged(1);
        // The group is asked for again because the square may have had none before the recruit was
        // made.
        RecheckCreatureSpells(m_square->GetGroup());
        return recruit;
    }
    if (direction == -1) {
        // The recruit is fetched before Untie, because it is still needed for the owner's trainee
        // list and as the answer.
        QVCreature* recruit = button->GetRecruit();
        if (recruit) recruit->Uncreate();
        if (m_owner) m_owner->RemoveTrainee(recruit);
        TraineesChanged(-1);
        RecheckCreatureSpells(m_square->GetGroup());
        button->Untie();
        if (GetShownBoardArt() != shown) RefreshBoard();
        return recruit;
    }
    return nullptr;
}

// A refused training sends no order, so a novice retrained to the house
// for it gets its own house back: the peer never sees the change.
QVCreature* CRecruitFactory::TrainBySlot(int slot, int houseBit, int direction, int unitClass) {
    int formerHouseBit = 0;
    CNoviceRecord* novice = AssignNovice(slot, houseBit, &formerHouseBit);
    QVCreature* recruit = Train(novice, houseBit, direction, unitClass);
    // With a given slot the former house is the one the novice already has, so putting it back
    // changes nothing; it matters after a free novice was retrained.
    if (!recruit && novice) novice->SetHouseBit(formerHouseBit);
    return recruit;
}

bool CRecruitFactory::TrainManaBySlot(int slot, int houseBit, int amount, int sphere) {
    int formerHouseBit = 0;
    CNoviceRecord* novice = AssignNovice(slot, houseBit, &formerHouseBit);
    const bool trained = TrainMana(novice, houseBit, amount, sphere);
    if (!trained && novice) novice->SetHouseBit(formerHouseBit);
    return trained;
}

// --- Mana

CSpellCost CRecruitFactory::GetStructureMana() const {
    CSpellCost cost = m_record.mana;
    if (m_square) m_square->AlterCostValue(ALTER_BASIC_STRUCTURE_MANA, &cost);
    return cost;
}

int CRecruitFactory::CreateMana(int sphere) {
    // An answer below 5 is a refusal, as in AddNovices.
    if (m_square && m_square->SendStructureEvent(ON_STRUCTURE_CREATE_MANA, this) < 5) return 0;
    return GetStructureMana().GetCountOf(sphere);
}

// --- Record

// Position, board art, an unused text, bar art, period, countdown, owner
// flags, novice count, mana sphere and structure mana. Schema 2 adds the
// novices' houses, which a reload otherwise gives back as the owner's;
// schema 3 the pane's form.
void CRecruitFactory::Serialize(XQ::CArchive& ar) {
    int schema = ar.GetObjectSchema();
    if (ar.IsStoring() || schema < 0) schema = kSchema;
    if (ar.IsStoring()) {
        CPoint p = m_square ? m_square->GetPosition() : CPoint(-1, -1);
        ar.WriteInt(p.x);
        ar.WriteInt(p.y);
    } else {
        CPoint p;
        p.x = ar.ReadInt();
        p.y = ar.ReadInt();
        CSquareArray* board = CurrentBoard();
        CSquare* square = board ? board->SquareAtIfOwned(p) : nullptr;
        // The saved position must name a square of the current board. The square is set before the
        // rest is read, because SerializeRecord registers it with the owner and sends novice
        // events through it.
        if (!square) RefuseRecord("square off the board");
        m_square = square;
    }
    SerializeRecord(ar, schema);
}

// The storing and loading halves must keep the same order of fields. Loading reads and checks the
// flags, counts and houses before it changes the owner, counters or novices; the two art ids are
// set earlier.
void CRecruitFactory::SerializeRecord(XQ::CArchive& ar, int schema) {
    if (ar.IsStoring()) {
        // No board art is written as a name outside the table, which reads
        // back as 0; an empty name would leave the structure's default.
        const std::string& board = StructureArtName(m_boardArt);
        ar.WriteString(board.empty() ? std::string("-") : board);
        ar.WriteString("");
        ar.WriteString(BarArtName(m_barArt));
        ar.WriteInt(m_record.period);
        ar.WriteInt(m_record.countdown);
        IFWKernel* kernel = Kernel();
        // Two flags carry the owner: index 0 is written as 1, 1, index 1 as 1, 0, and a neutral or
        // missing owner as 0, 0. Loading maps them back to indexes 0, 1 and 2.
        int index = kernel && m_owner ? kernel->GetPlayerIndex(m_owner) : 2;
        ar.WriteInt(index == 0 || index == 1 ? 1 : 0);
        ar.WriteInt(index == 0 ? 1 : 0);
        ar.WriteInt(m_record.noviceCount);
        ar.WriteInt(m_record.manaSphere);
        int saved = ar.GetObjectSchema();
        // The mana is written under its own schema number and the archive's is put back
        // afterwards. Loading does the same, so the two sides agree whatever the structure's
        // schema is.
        ar.SetObjectSchema(20);
        m_record.mana.Serialize(ar);
        ar.SetObjectSchema(saved);
        ar.WriteInt(static_cast<int>(m_novices.size()));
        for (const auto& b : m_novices) ar.WriteInt(b->GetHouseBit());
        m_paneForm.Serialize(ar);
        return;
    }
    std::string board = ar.ReadString();
    // The unused text is read and dropped to keep the following fields in step.
    ar.ReadString();
    std::string bar = ar.ReadString();
    if (!board.empty()) m_boardArt = StructureArtId(board);
    if (!bar.empty()) {
        int id = BarArtId(bar);
        // A bar name outside the table becomes 183, the town bar, while an empty one leaves the
        // present art.
        m_barArt = id ? id : 183;
    }
    int period = ar.ReadInt();
    int countdown = ar.ReadInt();
    int hasOwner = ar.ReadInt();
    int ownerIsRed = ar.ReadInt();
    int count = ar.ReadInt();
    int sphere = ar.ReadInt();
    if (hasOwner < 0 || hasOwner > 1 || ownerIsRed < 0 || ownerIsRed > 1)
        RefuseRecord("bad owner flags");
    if (count < 0 || count > MaxNovicesPerStructure()) RefuseRecord("bad novice count");
    if (period < -1000 || period > 1000 || countdown < -1000 || countdown > 1000)
        RefuseRecord("bad novice countdown");
    CSpellCost mana;
    int saved = ar.GetObjectSchema();
    ar.SetObjectSchema(20);
    mana.Serialize(ar);
    ar.SetObjectSchema(saved);
    std::vector<int> houses;
    if (schema >= 2) {
        int n = ar.ReadInt();
        if (n != count) RefuseRecord("novice houses do not match the count");
        for (int i = 0; i < n; ++i) houses.push_back(ar.ReadInt());
    }
    SPaneForm pane;
    if (schema >= 3) pane.Serialize(ar);

    m_paneForm = pane;
    m_record.period = period;
    m_record.countdown = countdown;
    m_record.manaSphere = sphere;
    if (sphere != -1) {
        m_record.mana.Clear();
        m_record.mana.SetCount(sphere, 1);
    }
    // The saved mana takes the place of the single mana set from the sphere, so amounts added
    // during play survive a reload.
    m_record.mana = mana;
    IFWKernel* kernel = Kernel();
    m_owner = kernel ? kernel->GetPlayer(hasOwner ? (ownerIsRed ? 0 : 1) : 2) : nullptr;
    // Loading does not go through ChangeOwner, so the square and the initiative point are given to
    // the owner here, without any ownership events.
    if (m_owner && m_square) {
        m_owner->AddFactorySquare(m_square);
        m_owner->AddInitiativeDelta(1);
    }
    m_novices.clear();
    // The count starts again at 0 because AddNovices raises it for each novice. Leaving the saved
    // number in place would count them twice and reach the limit too early.
    m_record.noviceCount = 0;
    // The list is empty for schema 1 or when there are no novices; house 0 then lets AddNovices
    // find the owner's house.
    if (houses.empty()) {
        AddNovices(count, 0, false);
    } else {
        for (int house : houses) AddNovices(1, house, false);
    }
}

// --- The Quorvel

CKeep::CKeep() : CRecruitFactory(nullptr, kTown) {
    SetBarPicture("sidebars\\castles\\FortressBar.bm_");
}

CKeep::CKeep(CSquare* square, CPlayer* player, int barArt, int boardArt)
    : CRecruitFactory(square, kTown) {
    SetBarPicture("sidebars\\castles\\FortressBar.bm_");
    int house = player ? player->GetHouse() : 0;
    SetBarArt(barArt ? barArt : 183 + house);
    SetBoardArt(boardArt);
    // Starting from no owner, this registers the square and resets the countdown from 5 to the
    // period. With a null player it returns at once and the countdown stays 5.
    CRecruitFactory::ChangeOwner(player, false);
    InitManaSpheres(house);
}

CKeep::~CKeep() = default;

const XQ::CRuntimeClass* CKeep::RuntimeClass() {
    return &kKeepClass;
}
const XQ::CRuntimeClass* CKeep::GetRuntimeClass() const {
    return &kKeepClass;
}

void CKeep::InitManaSpheres(int houseIndex) {
    auto [first, second] = HouseManaPair(houseIndex);
    m_sphere1 = first;
    m_sphere2 = second;
}

void CKeep::Serialize(XQ::CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(m_sphere1);
        ar.WriteInt(m_sphere2);
    } else {
        m_sphere1 = ar.ReadInt();
        m_sphere2 = ar.ReadInt();
    }
    CRecruitFactory::Serialize(ar);
    // The parts are marked last, since on loading the square and the owner are known only after
    // the base record is read.
    if (CSquare* square = GetSquare()) square->MarkKeepParts(GetOwner());
}

bool CKeep::ShowPane(CPoint point) {
    bool own = CRecruitFactory::ShowPane(point);
    if (CSquare* square = GetSquare()) BoardScreen().RefreshStructureBar(square);
    return own;
}

void CKeep::ChangeOwner(CPlayer* player, bool) {
    CRecruitFactory::ChangeOwner(player, false);
}

bool CKeep::TrainMana(CNoviceRecord* button, int houseBit, int amount, int sphere) {
    if (!button) return false;
    bool wanted = amount > 0;
    // The flag allows one mana novice at a time: a positive amount is refused while it is set, and
    // a negative one while it is clear. The sphere must be one of the house's two.
    if ((sphere != m_sphere1 && sphere != m_sphere2) || m_manaFlag == wanted) {
        button->ShowSphere(0);
        return false;
    }
    SKioTrainMana record;
    record.houseBit = houseBit;
    record.noviceIndex = IndexOfNovice(button);
    record.factory = GetSquare() ? GetSquare()->GetPosition() : CPoint(-1, -1);
    record.amount = amount;
    record.mana = sphere;
    WriteRecordLine(record, 5);
    const int shown = GetShownBoardArt();
    // The structure's record and the owner's mana move by the same amount, so training with 1 and
    // then -1 leaves both where they began.
    Record().mana.AddCount(sphere, amount);
    m_manaFlag = wanted;
    if (CPlayer* owner = GetOwner()) owner->AddMana(sphere, amount);
    if (CSquare* square = GetSquare()) BoardScreen().RefreshStructureBar(square);
    // The sphere shown on the novice is also what ManaNovice looks for, so it must be set and
    // cleared together with the flag.
    button->ShowSphere(m_manaFlag ? sphere : 0);
    if (GetShownBoardArt() != shown) RefreshBoard();
    return true;
}

CNoviceRecord* CKeep::ManaNovice() const {
    if (!m_manaFlag) return nullptr;
    // NoviceAt answers null past the last slot, which ends the loop.
    for (int i = 0; CNoviceRecord* b = NoviceAt(i); ++i)
        if (b->GetSphere() != 0) return b;
    return nullptr;
}

CSpellCost CKeep::TrainedMana() const {
    CSpellCost mana;
    if (CNoviceRecord* b = ManaNovice()) mana.SetCount(b->GetSphere(), 1);
    return mana;
}

void CKeep::ClearUsedNovices() {
    CRecruitFactory::ClearUsedNovices();
    // Clearing the flag lets TrainMana accept a novice again.
    m_manaFlag = false;
}

int CKeep::GetKind() const {
    return kQuorvel;
}

std::span<const XQ::CRuntimeClass* const> StructureClasses() {
    // The array is static because the returned span merely points at it.
    static const std::array<const XQ::CRuntimeClass*, 3> classes = {
        CRecruitFactory::RuntimeClass(), CKeep::RuntimeClass(), CTown::RuntimeClass()};
    return classes;
}

// --- Building structures on a new board

void PlaceTown(CSquare* square, int playerIndex) {
    if (!square) return;
    IFWKernel* kernel = Kernel();
    CPlayer* player = kernel ? kernel->GetPlayer(playerIndex) : nullptr;
    auto town = std::make_unique<CTown>(square, player, 0, 0);
    square->SetStructure(std::move(town));
}

void PlaceColonyTown(CSquare* square, int playerIndex, CSpell* parent) {
    if (!square) return;
    PlaceTown(square, playerIndex);
    IFWKernel* kernel = Kernel();
    // The helper spell belongs to the parent's owner when there is a parent, while the town itself
    // goes to the player of the given index.
    CPlayer* owner =
        parent ? parent->GetOwner() : (kernel ? kernel->GetPlayer(playerIndex) : nullptr);
    CSpell* colony = MakeHelperSpell(CTown::kColonyHelper, owner);
    if (!colony) return;
    // Held while it is cast: the parent's art and cost go to it afterwards.
    SpellRef hold(colony);
    // If the cast fails, the plain town stays on the square.
    if (!CastSpellOnTargetObject(colony, square, nullptr, 0)) return;
    if (parent) {
        colony->SetArtNumber(parent->GetArtNumber());
        colony->CopyCostFrom(*parent);
    }
    if (CRecruitFactory* structure = square->GetFactory()) {
        structure->UpdateBarImages();
        // The kind is copied to the square again because a town may answer differently once the
        // helper is on it.
        square->SetStructureKind(structure->GetKind());
    }
}

void PlaceQuorvel(CSquare* square, int playerIndex) {
    if (!square) return;
    IFWKernel* kernel = Kernel();
    CPlayer* player = kernel ? kernel->GetPlayer(playerIndex) : nullptr;
    auto keep = std::make_unique<CKeep>(square, player, 0, 0);
    // Moving the pointer into the square empties it, so the raw one is kept for the novices below.
    CKeep* placed = keep.get();
    square->SetStructure(std::move(keep));
    square->MarkKeepParts(player);
    int house = player ? player->GetHouseBit() : 0;
    for (int unitClass : {1, 1, 2, 2})
        MakeCreatureOnSquare(player, square, unitClass, house, nullptr, -1);
    // The novices come after the structure is on its square, so that the repaint can recognise a
    // Quorvel and include the squares around it.
    placed->AddNovices(StartingNovices(), 0, true);
}
