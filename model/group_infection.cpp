// A group as a spell target: spells aimed at it act through its creatures,
// and infectious group spells spread to every creature of the group.
#include <set>
#include <utility>

#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_links.h"

namespace {

CInfectiousCreatureSpell* AsInfectious(CSpell* spell) {
    // Both the flag and the class must fit; otherwise the result is null and callers treat the
    // spell as not infectious.
    return spell && spell->IsInfectious() ? dynamic_cast<CInfectiousCreatureSpell*>(spell)
                                          : nullptr;
}

void Bind(CSpell* spell, QVCreature* creature) {
    // A spell of another class is left untouched. A null creature unbinds the spell.
    if (auto* s = dynamic_cast<QVCreatureSpell*>(spell)) s->SetCreature(creature);
}

// Visits the creatures of the group's walk; the next creature is found
// before the current one is visited, so it may leave or die meanwhile.
template <class Visit> void WalkCreatures(CGroup* group, Visit visit) {
    // The visitor returns true to go on and false to end the walk early.
    CreatureIter it;
    for (it.Begin(group); it.Current(); it.Next())
        if (!visit(it.Current())) return;
}

// The per-creature castability step: the first creature that allows the
// spell is found; a second one ends the search with the spell unbound.
bool ChooseCreature(CSpell* spell, int castMode, ReasonList* reasons, SpellVerdict* best,
                    CGroup* group) {
    CInfectiousCreatureSpell* infectious = AsInfectious(spell);
    // The spell poses as a copy while the creatures are asked, because copies are what they would
    // receive. The flag must be taken back below on both outcomes.
    if (infectious) infectious->SetCopy(true);
    QVCreature* found = nullptr;
    int allowed = 0;
    WalkCreatures(group, [&](QVCreature* c) {
        SpellVerdict verdict;
        if (c->IsCastable(spell, castMode, &verdict)) {
            if (++allowed == 1) {
                // The binding is read from the spell after the check, not taken from c, so
                // whatever creature the check settled on is kept.
                found = spell->GetCreature();
                return true;
            }
            // Two willing creatures leave the choice open. If the first of three refuses and the
            // other two allow, allowed ends at 2, the spell has no creature and the answer is
            // still true.
            Bind(spell, nullptr);
            return false;
        }
        if (reasons) reasons->push_back(verdict.text);
        if (best) best->Raise(verdict);
        return true;
    });
    // An infectious spell goes to the whole group, so it is not left bound to one creature. A
    // single match is bound again, since creatures asked after it may have changed the binding.
    if (infectious) {
        infectious->SetCopy(false);
        Bind(spell, nullptr);
    } else if (allowed == 1) {
        Bind(spell, found);
    }
    if (allowed == 0) return false;
    // Refusals from some creatures do not matter once another allows the spell, so their reasons
    // are dropped.
    if (reasons) reasons->clear();
    return true;
}

} // namespace

bool HasSameInfection(const QVCreature* creature, const CSpell* spell) {
    if (!creature || !spell) return false;
    // With a mother, both the number and the mother must match, so two castings of the same spell
    // count as different infections. Without one the number alone decides.
    const CSpell* mother = spell->GetMother();
    for (const SpellRef& ref : AttachedSpells(creature))
        if (ref->GetNumber() == spell->GetNumber() && (!mother || ref->GetMother() == mother))
            return true;
    return false;
}

bool CGroup::AddPending(CSpell* spell) {
    if (!spell) return false;
    // The same spell object is bound to each creature in turn and ends up bound to the last. The
    // result is true whatever the creatures answer.
    if (spell->IsInfectious()) {
        WalkCreatures(this, [&](QVCreature* c) {
            Bind(spell, c);
            c->AddPending(spell);
            return true;
        });
        SpellGame::NotePending(this, spell);
        return true;
    }
    if (QVCreature* creature = spell->GetCreature()) return creature->AddPending(spell);
    // A spell with neither infection nor creature is handed to the user interface with the group's
    // square, and fails when there is no game or interface.
    CGameContext* game = CurrentGame();
    IFWUI* ui = game ? game->UI() : nullptr;
    return ui && ui->PaneAddSpell(m_square, spell);
}

bool CGroup::RemovePending(CSpell* spell) {
    if (!spell) return false;
    // The hold keeps the spell alive while the creatures give up their references, because it is
    // still unbound after the walk.
    SSpellHold hold(spell);
    bool removed = false;
    WalkCreatures(this, [&](QVCreature* c) {
        Bind(spell, c);
        // The call stands before the || so that it runs for each creature, even after one has
        // already removed the spell. Detach below does the same.
        removed = c->RemovePending(spell) || removed;
        return true;
    });
    Bind(spell, nullptr);
    spell->SetGroup(nullptr);
    spell->SetTarget(nullptr);
    return removed;
}

bool CGroup::ClearPending() {
    WalkCreatures(this, [](QVCreature* c) {
        c->ClearPending();
        return true;
    });
    return true;
}

bool CGroup::Detach(CSpell* spell) {
    bool detached = false;
    WalkCreatures(this, [&](QVCreature* c) {
        detached = c->Detach(spell) || detached;
        return true;
    });
    return detached;
}

bool CGroup::IsTargetable(CSpell* spell, int) {
    return spell && (spell->GetTargetType() & (CSpell::kMinion | CSpell::kGroup)) != 0;
}

bool CGroup::IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict) {
    if (!spell) return false;
    // Group and target are set before the checks and stay set when the spell is refused.
    spell->SetGroup(this);
    spell->SetTarget(m_square);
    if (!IsTargetable(spell, castMode)) return false;
    // Bit 1 of the cast mode lets a group that is out of play through.
    if (!(castMode & 1) && IsOutOfPlay(this)) return false;
    if (spell->IsInfectious() && spell->CheckRequirementsOn(m_square) < 5) {
        if (verdict) verdict->verdict = 2;
        return false;
    }
    // Bit 0x10 skips the search through the creatures. Attach sets it because SpreadSpell has each
    // copy judged on its own.
    if (castMode & 0x10) return true;
    if (!verdict) return ChooseCreatureTarget(spell, castMode, nullptr);
    ReasonList reasons;
    SpellVerdict best;
    best.verdict = 0;
    if (ChooseCreature(spell, castMode, &reasons, &best, this)) return true;
    // The verdict is raised first, then its text is replaced by the first non-empty reason in walk
    // order.
    verdict->Raise(best);
    for (const std::string& reason : reasons)
        if (!reason.empty()) {
            verdict->text = reason;
            break;
        }
    return false;
}

bool CGroup::ChooseCreatureTarget(CSpell* spell, int castMode, ReasonList* reasons) {
    return spell && ChooseCreature(spell, castMode, reasons, nullptr, this);
}

bool CGroup::Attach(CSpell* spell, int castMode) {
    if (!spell) return false;
    if (!spell->IsInfectious()) {
        // Only a copy can be spread; a spell bound to one creature goes there.
        QVCreature* creature = spell->GetCreature();
        return creature && creature->Attach(spell, castMode);
    }
    SSpellHold hold(spell);
    CGroup* group = spell->GetGroupField();
    // Without a group of its own, the spell takes the group standing on its target square.
    if (!group)
        if (CSquare* square = SpellBoard::AsSquare(spell->GetTarget())) group = square->GetGroup();
    if (!group) return false;
    CSquare* square = group->GetSquare();
    spell->SetTarget(square);
    if (!square || !group->IsCastable(spell, castMode | 0x10, nullptr)) return false;
    int n = group->SpreadSpell(spell, castMode, group, nullptr);
    if (n > 0) square->SendSpellEvent(ON_ENCHANT, spell);
    // The group is fetched from the square again, since the spreading and the event may have
    // changed who stands there.
    if (CGroup* standing = square->GetGroup()) standing->SpreadInfections();
    // The copies carry the effect; the group spell itself is recorded as ended.
    spell->ExpireNow();
    if (CPlayer* owner = spell->GetOwner()) SpellGame::AddSpell(owner, spell);
    return n > 0;
}

int CGroup::SpreadSpell(CSpell* spell, int castMode, CGroup* group, QVCreature* except) {
    CInfectiousCreatureSpell* infectious = AsInfectious(spell);
    IFWKernel* kernel = GetKernel();
    if (!infectious || !group || !kernel) return 0;
    SSpellHold hold(spell);
    int copies = 0;
    WalkCreatures(group, [&](QVCreature* c) {
        // A null except marks the first casting, which tries each creature. Otherwise except is
        // the carrier, and creatures that already have the infection are passed over as well.
        if (c == except) return true;
        if (except && HasSameInfection(c, spell)) return true;
        int mode = castMode | 0x20;
        // Bit 0x40 is set until one copy succeeds. If A refuses and B accepts, both were asked
        // with the bit and C is asked without it.
        if (!except && copies == 0) mode |= 0x40;
        SpellRef clone = infectious->Clone();
        auto* copy = dynamic_cast<CInfectiousCreatureSpell*>(clone.get());
        if (!copy) return true;
        copy->SetCopy(true);
        copy->SetCreature(c);
        // A refused copy goes with the last reference.
        if (!kernel->CastSpell(copy, mode, copy)) return true;
        ++copies;
        // A single-copy spell stops at its first success; refused copies do not end the walk.
        return !infectious->IsSingleCopy();
    });
    return copies;
}

bool CGroup::SpreadInfections() {
    std::set<std::pair<int, const CSpell*>> spread;
    int skipped = 0;
    int total = 0;
    WalkCreatures(this, [&](QVCreature* c) {
        for (const SpellRef& ref : AttachedSpells(c)) {
            CInfectiousCreatureSpell* s = AsInfectious(ref.get());
            if (!s || !s->IsInEffect() || s->IsSingleCopy()) continue;
            // Number and mother identify an infection. Only its first carrier in walk order
            // spreads it, and further carriers count as skipped.
            if (!spread.emplace(s->GetNumber(), s->GetMother()).second) {
                ++skipped;
                continue;
            }
            total += SpreadSpell(s, 1, this, c);
        }
        return true;
    });
    if (!spread.empty() || skipped > 0)
        Log(7) << DescribeTarget(this) << ": "
               << "SOI_:"
               << " infected " << spread.size() << ", skipped " << skipped << "." << std::endl;
    return total > 0;
}

void CGroup::ShareInfectionsWithNewcomers() {
    WalkCreatures(this, [&](QVCreature* carrier) {
        for (const SpellRef& ref : AttachedSpells(carrier)) {
            CSpell* s = ref.get();
            if (!s->IsInfectious()) continue;
            WalkCreatures(this, [&](QVCreature* other) {
                // Pending infections are matched by display number, so a creature that already has
                // one pending does not get it twice.
                if (other != carrier && !other->FindPendingSpell(s->GetDisplayNumber()))
                    other->AddPending(s);
                return true;
            });
        }
        return true;
    });
}
