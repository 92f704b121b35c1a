/*
 * Creates monsters and recruits and puts them into groups, with the stat, ordering and dump
 * helpers around that. A monster group is built from a summoning spell: a template is found, a
 * group made or taken over, one monster made per card and given its spells before it is admitted,
 * and the infectious spells cast on the group last. A recruit takes the other path: it joins the
 * group of its square, is announced by events, and is then checked for having survived them.
 * Either path can answer null, so callers must expect no result.
 */
#include "model/creation.h"

#include <algorithm>
#include <ostream>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "foundation/startup.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"

// --- Creation scope

SCreationScope::SCreationScope() {
    CGameContext* game = CurrentGame();
    // Only the scope that finds the flag off sets it and remembers that. A nested scope leaves it
    // alone, so the flag stays on until the outermost one ends.
    if (game && !game->IsCreating()) {
        game->SetCreating(true);
        m_opened = true;
    }
}

SCreationScope::~SCreationScope() {
    if (!m_opened) return;
    if (CGameContext* game = CurrentGame()) game->SetCreating(false);
}

// --- Descriptors and stat blocks

const MoveDescriptor& LookUpMoveDescriptor(int number) {
    // An unknown number is logged and answered with table entry 0, or with the built-in default if
    // that is absent too, so the caller gets a descriptor in every case.
    if (const MoveDescriptor* found = FindMoveDescriptor(number)) return *found;
    KZ::SSquawkLogSentry(1, 0) << MakeSquawkKey("CantFindMoveDesc") << " " << number << ".";
    const MoveDescriptor* fallback = FindTableMoveDescriptor(0);
    return fallback ? *fallback : DefaultMoveDescriptor();
}

StatBlock ComputeRecruitStats(int unitClass, int houseBit) {
    // Row 8 is the base for every class, and each set bit adds its own row: class 3 is rows 8 + 1
    // + 2, class 8 the base alone. The block is a copy, so the table is not changed.
    StatBlock block = GetRecruitClassStats(8);
    for (int bit : {1, 2, 4})
        if (unitClass & bit) block += GetRecruitClassStats(bit);
    // Set after the sums, so that the caller's value stands whatever the added rows hold.
    block.houseBit = houseBit;
    return block;
}

const StatBlock& GetRecruitClassStats(int classBit) {
    return RecruitClassStats(classBit);
}

int GetCreatureHouseBit(const QVCreature* creature) {
    return creature ? creature->GetHouseBit() : 0;
}

const StatBlock& LookUpCardStatDelta(int cardNumber) {
    return CardStatDeltas(cardNumber);
}

// --- Monsters

namespace {

// Releases the fresh spells of a list that nobody took.
void ReleaseUntaken(const std::vector<CSpell*>& spells, std::size_t from) {
    // A spell that something still references is left alone. For the others a short-lived SpellRef
    // takes and drops the only reference.
    for (std::size_t i = from; i < spells.size(); ++i)
        if (CSpell* s = spells[i]; s && s->RefCount() == 0) SpellRef dispose(s);
}

CGroup* MakeGroupForTemplate(CPlayer* owner, CSquare* home, const MonsterTemplate& tmpl,
                             std::uint32_t seed) {
    CGroup* group = nullptr;
    switch (tmpl.groupKind) {
    case -1:
        return nullptr;
    case 1:
        group = CGroup::ConstructMonsterGroup(owner, nullptr, tmpl.move, seed, home);
        break;
    case 4:
        group = CGroup::ConstructForPlayer(owner, home);
        break;
    // The constructor gets no square for these kinds, but the group is still put on `home` below
    // when there is one.
    default:
        group = CGroup::ConstructMonsterGroup(owner, nullptr, tmpl.move, seed, nullptr);
        break;
    }
    if (home) home->SetGroup(group);
    return group;
}

// Reads the same Debug value in which the map dump looks for 'i', so one value can switch on both,
// for example "ci".
bool WantsHuntDump() {
    const std::string option = ReadKeptString("Debug", "MoveCostMapper", "");
    return option.find('c') != std::string::npos;
}

} // namespace

CGroup* CreateMonsterGroup(CSpell* summoning, std::uint32_t seed, const std::vector<int>& cards,
                           const std::vector<CSpell*>& spells, const std::string* name,
                           const MonsterTemplate* tmpl, int inspectionCard, int tileNumber,
                           const std::vector<int>* spellCounts, CGroup* group) {
    // The function is responsible for the given spells from here on: even an early exit releases
    // those nobody holds.
    if (!summoning || cards.empty()) {
        ReleaseUntaken(spells, 0);
        return nullptr;
    }
    CPlayer* owner = summoning->GetOwner();
    CSquare* home = SpellBoard::AsSquare(summoning->GetTarget());
    int previous = cards.front();
    // A template passed in serves the leading run of equal cards. It is looked up here only when
    // the caller gave none.
    if (!tmpl) tmpl = FindMonsterTemplate(previous);
    // Kind -1 makes no group of its own, so such a template works only when the caller supplies
    // one.
    if (!tmpl || (!group && tmpl->groupKind == -1)) {
        ReleaseUntaken(spells, 0);
        return nullptr;
    }
    if (!group) group = MakeGroupForTemplate(owner, home, *tmpl, seed);
    if (!group) {
        ReleaseUntaken(spells, 0);
        return nullptr;
    }

    // Name, inspection card and tile fall back to the summoning spell when the caller leaves them
    // null or 0.
    std::string monsterName = name ? *name : SingularOf(summoning->GetName());
    int inspection = inspectionCard ? inspectionCard : summoning->GetArtNumber();
    int tile = tileNumber ? tileNumber : summoning->GetArtNumber();
    std::size_t sliceStart = 0;

    for (std::size_t i = 0; i < cards.size(); ++i) {
        // The template is looked up again only where the number changes: in 5, 5, 9 the second
        // monster reuses the first one's, and the third gets a new one.
        if (cards[i] != previous) {
            previous = cards[i];
            tmpl = FindMonsterTemplate(previous);
            if (!tmpl) {
                Log(2) << "CMG: card " << previous << " has no monster template" << std::endl;
                ReleaseUntaken(spells, 0);
                return nullptr;
            }
        }
        auto* monster = new COtherCreature(owner, group, tmpl->stats, tmpl->houseIndex, monsterName,
                                           inspection, tile);

        std::size_t from = 0, to = spells.size();
        // With counts, each monster takes the next slice of the list: counts 2, 1 over four spells
        // give spells 0 and 1 to the first monster and 2 to the second. Missing or negative counts
        // mean none, and a slice is cut off at the end of the list.
        if (spellCounts) {
            int count = i < spellCounts->size() ? std::max((*spellCounts)[i], 0) : 0;
            from = std::min(sliceStart, spells.size());
            to = std::min(from + static_cast<std::size_t>(count), spells.size());
            sliceStart = to;
        }
        for (std::size_t k = from; k < to; ++k) {
            CSpell* given = spells[k];
            // Infectious spells still take up places in a slice, but they are held back for the
            // group.
            if (!given || given->IsInfectious()) continue;
            CSpell* spell = given;
            // Without counts every monster gets the whole set. The first takes the given objects;
            // each later one needs new spells of the same numbers, since one object cannot serve
            // two monsters. Only the enchant flag is carried over by hand.
            if (i > 0 && !spellCounts) {
                spell = CreateSpell(given->GetNumber(), owner);
                if (!spell) continue;
                spell->SetEnchantFlag(given->GetEnchantFlag());
            }
            // The creature and the seed have to be set before the cast, which may already use
            // them.
            if (auto* creatureSpell = dynamic_cast<QVCreatureSpell*>(spell))
                creatureSpell->SetCreature(monster);
            spell->SetSeed(static_cast<int>(seed));
            CastSpellOnCreatureObject(spell, monster, summoning, 0);
        }

        if (!group->Admit(monster, -1)) {
            // A full group: the monster leaves play at once rather than
            // stand in no chain.
            Log(2) << "CMG: " << monsterName << " refused by " << DescribeTarget(group)
                   << std::endl;
            monster->SetGroup(nullptr);
            monster->RemoveFromPlay();
        }
    }

    // Runs after the loop so that the group already holds its monsters. All infectious spells are
    // cast here, whatever slice they were in.
    for (CSpell* spell : spells) {
        if (!spell || !spell->IsInfectious()) continue;
        spell->SetSeed(static_cast<int>(seed));
        CastSpellOnGroupObject(spell, group, summoning, 0);
    }
    // Spells of slices past the last monster were never handed out.
    if (spellCounts) ReleaseUntaken(spells, sliceStart);

    if (WantsHuntDump()) group->SetHuntDumpFlag(true);
    group->UpdateSprite(2);
    return group;
}

CGroup* CreateMonsterGroupForCard(CSpell* summoning, std::uint32_t seed, int card,
                                  const std::vector<CSpell*>& spells, int count,
                                  const std::string* name, const MonsterTemplate* tmpl,
                                  int inspectionCard, int tileNumber,
                                  const std::vector<int>* spellCounts, CGroup* group) {
    // A negative count becomes an empty list, for which the call below releases the spells and
    // answers null.
    std::vector<int> cards(static_cast<std::size_t>(std::max(count, 0)), card);
    return CreateMonsterGroup(summoning, seed, cards, spells, name, tmpl, inspectionCard,
                              tileNumber, spellCounts, group);
}

CGroup* CreateBareMonsterGroup(CSpell* summoning, std::uint32_t seed, int card, int count,
                               const std::string* name, const MonsterTemplate* tmpl,
                               int inspectionCard, int tileNumber, CGroup* group) {
    // With no spells in the list, the slice counts have nothing to divide and are passed as null.
    return CreateMonsterGroupForCard(summoning, seed, card, {}, count, name, tmpl, inspectionCard,
                                     tileNumber, nullptr, group);
}

// --- Recruits

QVCreature* MakeRecruit(CPlayer* player, int unitClass, int houseBit) {
    StatBlock stats = ComputeRecruitStats(unitClass, houseBit);
    // Class 2 is an archer and class 3 fights both ways, yet both are CArcher objects. Every other
    // class, 8 included, becomes a CWarrior of the swordsman kind.
    if (unitClass == 2) return new CArcher(player, nullptr, QVCreature::kArcher, stats);
    if (unitClass == 3) return new CArcher(player, nullptr, QVCreature::kBoth, stats);
    return new CWarrior(player, nullptr, QVCreature::kSwordsman, stats);
}

QVCreature* MakeCreatureOnSquare(CPlayer* player, CSquare* square, int unitClass, int houseBit,
                                 CGroup* group, int position) {
    SCreationScope scope;
    IFWKernel* kernel = GetKernel();
    if (!player && kernel) player = kernel->GetNeutralPlayer();
    // A novice stands in a structure, never on the board: no group is made for it.
    if (unitClass == 8) {
        // The group only decides the owner here; the novice is not added to it, and none of the
        // joining events below run.
        if (group) player = group->GetController();
        return MakeRecruit(player, unitClass, houseBit);
    }
    bool madeGroup = false;
    // A group passed in wins over the one on the square. A new group is made only on an empty
    // square, and madeGroup records that for the clean-up after a refusal.
    if (!group && square) {
        group = square->GetGroup();
        if (!group) {
            group = CGroup::ConstructForPlayer(player, square);
            square->SetGroup(group);
            madeGroup = true;
        }
    }
    // The group's controller replaces the player asked for, so a recruit never joins under another
    // owner.
    if (group) player = group->GetController();

    QVCreature* recruit = MakeRecruit(player, unitClass, houseBit);
    // With neither group nor square the recruit is handed back unplaced, before any birth event.
    if (!group) return recruit;

    if (position == -1) {
        // Position -1 means the recruit has to be accepted: an event answer below 5 refuses it and
        // Admit is then not tried. With an explicit position it is added without being asked
        // about.
        if (group->SendCreatureEvent(ON_PLAN_RECRUIT_JOIN_GROUP, recruit) < 5 ||
            !group->Admit(recruit, -1)) {
            recruit->RemoveFromPlay();
            // A group made for the refused recruit does not stay empty on the board.
            if (madeGroup) RetireGroupIfEmpty(group);
            return nullptr;
        }
    } else {
        group->AddCreature(recruit, position);
    }

    // The recruit is already in its group when these events run, so their handlers can find its
    // group and square.
    recruit->OnBorn();
    if (square) square->SendCreatureEvent(ON_CREATE_RECRUIT, recruit);
    if (IFWUI* ui = GetGameUI()) ui->RefreshPaneOf(group);
    group->ShareInfectionsWithNewcomers();

    // Tested only now, because the events and the shared infections above may have removed the
    // recruit or taken its hit points. The first test keeps RemoveFromPlay from running a second
    // time.
    bool removed = recruit->IsRemoved();
    if (!removed && recruit->GetHitPoints() <= 0) {
        recruit->RemoveFromPlay();
        removed = true;
    }
    if (removed) {
        std::string text = RaceNameOfHouseBit(recruit->GetHouseBit()) + " " +
                           UnitClassName(recruit->GetKindWord()) + " was created dead!";
        Log(5) << text << std::endl;
        BoardScreen().ShowPlayerMessage(text, 2, 4);
        // The caller gets null although the recruit did join for a moment, so null does not mean
        // that no events ran.
        return nullptr;
    }
    group->UpdateSprite(2);
    return recruit;
}

// --- Orderings and dumps

bool BoardPositionLess(CPoint a, CPoint b) {
    // Row by row: (9, 2) comes before (0, 3), as y decides and x only breaks ties.
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

namespace {
CPoint PositionOfTarget(const CSpellTarget* target) {
    // A target without a square gives (-1, -1), which sorts ahead of every board square. Groups
    // and creatures count as standing on their group's square.
    if (!target) return NoPosition();
    if (auto* square = dynamic_cast<const CSquare*>(target)) return square->GetPosition();
    if (auto* group = dynamic_cast<const CGroup*>(target))
        return group->GetSquare() ? group->GetSquare()->GetPosition() : NoPosition();
    if (auto* creature = dynamic_cast<const QVCreature*>(target)) {
        CGroup* g = creature->GetGroup();
        return g && g->GetSquare() ? g->GetSquare()->GetPosition() : NoPosition();
    }
    return NoPosition();
}
} // namespace

bool TargetPositionLess(const CSpellTarget* a, const CSpellTarget* b) {
    // Two targets on the same square compare as equal, so their relative order is up to the sort
    // used.
    return BoardPositionLess(PositionOfTarget(a), PositionOfTarget(b));
}

bool GroupInstanceLess(const CGroup* a, const CGroup* b) {
    // Null counts as -1 and so comes before any group with an index of 0 or more.
    int ia = a ? a->GetInstanceIndex() : -1;
    int ib = b ? b->GetInstanceIndex() : -1;
    return ia < ib;
}

std::vector<CSpell*> CopySpellList(const CSpellTarget* target) {
    // The copy stays the same when spells are attached or removed during a loop over it. It holds
    // plain pointers, not references, so it does not keep a spell alive.
    std::vector<CSpell*> out;
    for (const SpellRef& ref : AttachedSpells(target)) out.push_back(ref.get());
    return out;
}

void WriteBoardTotem(std::ostream& out, const int (&grid)[12][12], int mark) {
    out << "CBoardTotem(" << mark << "):";
    for (int row = 0; row < 12; ++row) {
        out << "\n\"";
        // Columns run from 11 down to 0, so column 0 is at the right end of each quoted line.
        for (int column = 11; column >= 0; --column) out << (grid[row][column] == mark ? 't' : ' ');
        out << '"';
    }
}
