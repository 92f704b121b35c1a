/*
 * Takes a spell from a drag on the screen to a cast or a pending potent, and withdraws it once it
 * can no longer be cast. TargetAtPoint finds the object under the pointer, CursorForDrag turns
 * that object's check into a cursor, and CMD::CastPotent files the spell with the target first and
 * the kernel second. The cast family sets the target fields and leaves the rest to CastPrepared.
 * Revalidate and UncastInvalid repeat their passes until one changes nothing, because ending one
 * spell can decide whether another is still castable.
 */
#include "model/rules_casting.h"

#include <array>
#include <sstream>
#include <vector>

#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/kernel_records.h"
#include "model/rules_creatures.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "spells/spell_target.h"

// --- The cast family.

CSpell* CastSpellPlain(CSpell* spell, int flags) {
    return spell ? CastPrepared(spell, flags, nullptr) : nullptr;
}

CSpell* CastPlainOnTarget(CSpell* spell, CSpellTarget* target, int flags) {
    if (!spell) return nullptr;
    spell->SetTarget(target);
    return CastPrepared(spell, flags, nullptr);
}

CSpell* CastPlainOnCreature(CSpell* spell, QVCreature* creature, int flags) {
    if (!spell) return nullptr;
    // A spell that is not a QVCreatureSpell is still cast, with whatever target it already has.
    if (auto* creatureSpell = dynamic_cast<QVCreatureSpell*>(spell))
        creatureSpell->SetCreature(creature);
    return CastPrepared(spell, flags, nullptr);
}

CSpell* CastPlainOnGroup(CSpell* spell, CGroup* group, int flags) {
    if (!spell) return nullptr;
    spell->SetGroup(group);
    return CastPrepared(spell, flags, nullptr);
}

CSpell* CastSpellWithFlags(CSpell* spell, CSpell* parent, int flags) {
    if (!spell) return nullptr;
    // Bit 0 ends up set on both paths: 0 becomes 7, 4 becomes 5, and 5 stays 5.
    return CastPrepared(spell, flags == 0 ? 7 : flags | 1, parent);
}

// --- Spell lists.

namespace SpellList {

int Count(const CSpellNode* list) {
    return CSpellNode::Count(list);
}

CSpell* At(const CSpellNode* list, int n) {
    if (n < 0) return nullptr;
    for (const CSpellNode* node = list; node; node = node->Next()) {
        // Dead and empty nodes are passed over without using up n, so n counts live spells from 0.
        // In a list of a dead node, A and B, n = 1 answers B.
        if (node->IsDead() || !node->Spell()) continue;
        if (n-- == 0) return node->Spell();
    }
    return nullptr;
}

CSpellNode* Unlink(CSpellNode*& head, CSpellNode* node) {
    return CSpellNode::UnlinkFrom(head, node);
}

CSpellNode* RemoveNode(CSpellNode*& head, CSpellNode* node) {
    if (!head || !node) return nullptr;
    CSpellNode* previous = Unlink(head, node);
    // The node must be out of the chain before it is deleted, or the head or a neighbour would
    // still point at it.
    CSpellNode::DeleteNode(node);
    return previous;
}

int Remove(CSpellNode*& head, const CSpell* spell) {
    if (!head || !spell) return 0;
    CSpellNode* node = head->FindNode(spell);
    if (!node) return 0;
    // One call takes out at most one node, so a caller that wants every occurrence gone has to
    // repeat it until it answers 0.
    RemoveNode(head, node);
    return 1;
}

} // namespace SpellList

bool ExpireNodeSpell(CSpellNode* node) {
    if (!node) return false;
    // The node is dead from here on, even when the answer is false because the spell or its owner
    // is missing.
    node->SetDead(true);
    CSpell* spell = node->Spell();
    CPlayer* owner = spell ? spell->GetOwner() : nullptr;
    return owner && owner->ExpireSpell(spell);
}

void KillSpellListLogged(CSpellNode* list, const char* label) {
    std::ostringstream text;
    text << (label ? label : "") << "{";
    for (CSpellNode* node = list; node; node = node->Next()) {
        if (node->IsDead()) continue;
        if (CSpell* spell = node->Spell()) text << " " << spell->GetNumber();
        // Only the node is marked. Unlike ExpireNodeSpell, this does not ask the owner to expire
        // the spell.
        node->SetDead(true);
    }
    text << " }.";
    LogLine(7, text.str());
}

// --- Revalidation and withdrawal.

int RevalidatePass(CSpellNode* list, CSpell* excepted) {
    int ended = 0;
    CSpellNode::SWalkScope scope;
    for (CSpellNode* node = list; node;) {
        CSpell* spell = node->IsDead() ? nullptr : node->Spell();
        // Step first: ending a spell may change the list.
        node = node->Next();
        if (!spell || spell == excepted) continue;
        // Expiring may drop the last other reference to the spell, so it is held until this turn
        // of the loop is over.
        SSpellHold hold(spell);
        // Ending a spell can start a nested Revalidate of the same target with another exception.
        // The spare registered by the outer call still protects its spell there.
        if (CSpellTarget* holder = TargetOfSpellByKind(spell);
            holder && SRevalidationSpare::Spares(holder, spell))
            continue;
        ended += ExpireIfNotCastable(spell);
    }
    return ended;
}

int Revalidate(CSpellTarget* target, CSpell* excepted) {
    if (!target) return 0;
    // The endings revalidate the target too; they spare the excepted spell.
    SRevalidationSpare spared(target, excepted);
    int total = 0;
    for (;;) {
        // The list is fetched anew for each pass, since the endings may have changed its head. If
        // the passes end 2, 1 and 0 spells, the total is 3. ExpireIfNotCastable counts 0 for a
        // spell that has already ended, which lets a pass reach 0.
        const int ended = RevalidatePass(target->GetSpellList(), excepted);
        if (ended == 0) return total;
        total += ended;
    }
}

int RevalidateGroup(CGroup* group, CSpell* excepted) {
    int total = 0;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        total += Revalidate(c, excepted);
    return total;
}

namespace {

void RecordCast(CSpell* spell, CSpellTarget* holder, bool uncast) {
    IFWKernel* kernel = GetKernel();
    // Without a kernel the slot is 5, the value of HandSize(), which lies outside the hand indices
    // 0 to 4.
    const int slot = kernel ? kernel->HandIndexOf(spell) : 5;
    LogKernelRecord(SKioCastPotent(spell->GetName(), slot,
                                   uncast ? std::string() : DescribeTarget(holder), uncast));
}

} // namespace

void Uncast(CSpell* spell) {
    if (!spell) return;
    // The record below reads the spell's name after the kernel has cancelled it, so the hold has
    // to outlast CancelPotent.
    SSpellHold hold(spell);
    if (IFWKernel* kernel = GetKernel()) kernel->CancelPotent(spell);
    // Written after the cancel, so the slot in the record is the one the kernel reports once the
    // potent has been withdrawn. The holder is null because an uncast record names no target.
    RecordCast(spell, nullptr, true);
}

int UncastFirstInvalid(CSpellNode* pending) {
    CSpellNode::SWalkScope scope;
    for (CSpellNode* node = pending; node; node = node->Next()) {
        CSpell* spell = node->IsDead() ? nullptr : node->Spell();
        if (spell && !CanCastNow(spell)) {
            Uncast(spell);
            // Stops at the first one, because cancelling may change the list being walked. The
            // caller starts again from a freshly read head.
            return 1;
        }
    }
    return 0;
}

// Each round reads the pending list again. The loop ends only if cancelling a potent takes it off
// that list or leaves its node dead; otherwise the same spell would be found for ever.
int UncastInvalid(CSpellTarget* target) {
    if (!target) return 0;
    int total = 0;
    while (UncastFirstInvalid(target->GetPendingList()) == 1) ++total;
    return total;
}

int UncastInvalidInGroup(CGroup* group) {
    int total = 0;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        total += UncastInvalid(c);
    return total;
}

// --- Potents.

namespace CMD {

bool CastPotent(CSpell* spell, CSpellTarget* target) {
    IFWKernel* kernel = GetKernel();
    if (!spell || !target || !kernel) return false;
    SSpellHold hold(spell);
    CPlayer* owner = spell->GetOwner();
    // The price matters only where the kernel says costs apply to this target. There, a spell
    // without an owner is refused just like one its owner cannot afford.
    if (kernel->CostsApply(target) && !(owner && owner->CanAffordSpell(spell))) {
        Log(5) << spell->GetName() << ": sp_CanAffordCost() failed!" << std::endl;
        return false;
    }
    // The target has its say before the kernel is asked, so a refusal here leaves nothing filed
    // with the kernel.
    if (!target->AddPending(spell)) {
        Log(5) << spell->GetName() << ": sp_CastPotent() failed!" << std::endl;
        return false;
    }
    // A refusal by the kernel is taken to mean that the potent is filed already. The answer is
    // still true, but no second CAST record is written.
    if (!kernel->AddPotent(spell)) {
        Log(5) << "  CMD::CastPotent() already succeeded." << std::endl;
        return true;
    }
    RecordCast(spell, HolderForPotent(spell, kernel, target), false);
    return true;
}

} // namespace CMD

CSpellTarget* HolderForPotent(CSpell* spell, IFWKernel* kernel, CSpellTarget* fallback) {
    if (!spell) return fallback;
    // The pending discard was dropped on the whirlpool itself.
    if (kernel && kernel->GetPendingDiscard() == spell) return fallback;
    CSpellTarget* holder = TargetOfSpellByKindEx(spell);
    return holder ? holder : fallback;
}

CSpellTarget* BindPotentTarget(CSpell* spell, CSquare* square, int creaturePosition,
                               int targetKind) {
    if (!spell) return nullptr;
    // The kind is compared as a whole and not bit by bit, so a mixed mask such as 5 or 48 binds
    // nothing and answers null.
    switch (targetKind) {
    case 1:
    case 2:
    case 3: {
        CGroup* group = square ? square->GetGroup() : nullptr;
        // Position -1 means that no creature was stored, and then a creature kind cannot be bound.
        QVCreature* creature =
            group && creaturePosition != -1 ? group->CreatureAt(creaturePosition) : nullptr;
        auto* creatureSpell = dynamic_cast<QVCreatureSpell*>(spell);
        if (!creature || !creatureSpell) return nullptr;
        creatureSpell->SetCreature(creature);
        return creature;
    }
    // A card taking only recruit or only monster groups is bound as one
    // taking groups: its kind names that bit alone.
    case 4:
    case 8:
    case 12: {
        CGroup* group = square ? square->GetGroup() : nullptr;
        if (!square) return nullptr;
        // The group may be null when the square has none. The spell's group is then set to null as
        // well, and the caller gets null.
        spell->SetGroup(group);
        return group;
    }
    case 16:
    case 32:
    case 64:
        if (!square) return nullptr;
        spell->SetTarget(square);
        return square;
    case 128: {
        // The world goes with the absence of a square, so a stored square contradicts this kind.
        // Nothing is set on the spell itself.
        if (square) return nullptr;
        IFWKernel* kernel = GetKernel();
        return kernel ? kernel->GetWorld() : nullptr;
    }
    default:
        return nullptr;
    }
}

// --- Targeting on the screen.

bool IsGroupShown(CGroup* group) {
    IFWUI* ui = GetGameUI();
    return group && ui && ui->FindPaneShowing(group) != nullptr;
}

bool IsCreatureGroupShown(const QVCreature* creature) {
    return creature && IsGroupShown(creature->GetGroup());
}

CSquare* GetGroupSquareOf(const QVCreature* creature) {
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    return group ? group->GetSquare() : nullptr;
}

QVCreature* CreatureAtPoint(int x, int y) {
    IFWUI* ui = GetGameUI();
    CSpellTarget* shown = ui ? ui->GetPaneObject() : nullptr;
    // The pane may show a group or a square. For a square the group is replaced by the square's
    // own, which may be null.
    auto* group = dynamic_cast<CGroup*>(shown);
    // The group bar is keyed by its square: the recruits are its group's.
    if (auto* square = dynamic_cast<CSquare*>(shown)) group = square->GetGroup();
    if (!group) return nullptr;
    for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext())
        if (BoardScreen().CreatureButtonRect(c).PtInRect(CPoint(x, y))) return c;
    return nullptr;
}

CSpellTarget* TargetInGroupBar(int x, int y, const CSpell* spell) {
    QVCreature* creature = CreatureAtPoint(x, y);
    if (!creature) return nullptr;
    // 12 is 4 | 8, so either group kind is enough to answer the group instead of the creature.
    if (spell && (spell->GetTargetType() & 12)) return creature->GetGroup();
    return creature;
}

CSpellTarget* TargetAtPoint(int x, int y, const CSpell* spell) {
    IFWUI* ui = GetGameUI();
    if (!ui) return nullptr;
    // While a minion is being chosen, the group bar is the only source of targets and the board is
    // not consulted. The bar is given the screen point; the pane and board tests below use the
    // converted client point.
    if (ui->GetChooseMinionDialog()) return TargetInGroupBar(x, y, spell);
    const CPoint client = ui->ScreenToClient(CPoint(x, y));
    IBoardScreen& screen = BoardScreen();
    if (screen.CreaturePaneRect().PtInRect(client)) return TargetInGroupBar(x, y, spell);
    if (!screen.BoardAreaRect().PtInRect(client)) return nullptr;
    IFWKernel* kernel = GetKernel();
    if (!kernel) return nullptr;
    // The whirlpool and the world are answered before the spell is looked at, so they come back
    // for any target kind and even for a null spell. Whether the spell fits is left to the
    // target's check.
    switch (screen.BoardPlaceAt(client)) {
    case IBoardScreen::kPlaceWhirlpool:
        return kernel->GetWhirlpool();
    case IBoardScreen::kPlaceWorld:
        return kernel->GetWorld();
    default:
        break;
    }
    CSquare* square = kernel->SquareAtPoint(client);
    if (!square || !spell) return nullptr;
    switch (spell->GetTargetType()) {
    case 1:
    case 2:
    case 3: {
        CGroup* group = square->GetGroup();
        if (!group) return nullptr;
        const std::vector<QVCreature*> living = CopyLivingCreatures(group);
        // A single living creature leaves no choice and is answered directly. With none or several
        // living, the group itself is the answer.
        if (living.size() == 1) return living.front();
        return group;
    }
    // A recruit group's or a monster group's spell takes the square's group
    // as a group spell does: answering none there would leave such cards
    // (the town spell among them) with no target a drag can reach. The
    // group's own check refuses a group of the wrong kind.
    case 4:
    case 8:
    case 12:
        return square->GetGroup();
    case 16:
    case 32:
    case 64:
        return square;
    default:
        return nullptr;
    }
}

int IconKindOfTargetType(const CSpell* spell) {
    if (!spell) return 3;
    switch (spell->GetTargetType()) {
    case 1:
        return 10;
    case 2:
        return 11;
    case 3:
        return 9;
    case 4:
        return 7;
    case 8:
        return 8;
    case 12:
        return 6;
    case 32:
        return 4;
    case 64:
        return 5;
    case 128:
        return 2;
    default:
        return 3;
    }
}

int CursorForState(int iconKind, int state) {
    // States 0, 1, 2 by icon kind 0..12.
    static constexpr std::array<std::array<int, 3>, 13> kByKind{{{0, 0, 0},
                                                                 {0, 400, 422},
                                                                 {439, 437, 438},
                                                                 {429, 427, 428},
                                                                 {432, 430, 431},
                                                                 {435, 433, 434},
                                                                 {403, 401, 402},
                                                                 {409, 407, 408},
                                                                 {406, 404, 405},
                                                                 {413, 411, 412},
                                                                 {426, 424, 425},
                                                                 {416, 414, 415},
                                                                 {0, 0, 0}}};
    // States 4..9 whatever the kind.
    static constexpr std::array<int, 6> kByState{421, 417, 419, 418, 423, 436};
    // State 8 reads index 4 and gives 423, the same cursor CursorForDrag returns directly with
    // verdict 8. Keep the two in step.
    if (state >= 4 && state <= 9) return kByState[static_cast<std::size_t>(state - 4)];
    // State 3 has no column: the default cursor, as for unknown kinds.
    if (state < 0 || state > 2 || iconKind < 0 || iconKind > 12) return 0;
    // Icon kind 6 with state 1 gives 401.
    return kByKind[static_cast<std::size_t>(iconKind)][static_cast<std::size_t>(state)];
}

int CursorForDrag(CSpell* spell, CSpellTarget* target, SpellVerdict& report) {
    // Cleared first so that text from an earlier target does not survive on the paths that never
    // run a check.
    report.text.clear();
    if (!spell) {
        report.verdict = 8;
        return 423;
    }
    if (target) {
        // A target with a class of its own picks the icon itself, and its check alone decides the
        // verdict. Affordability is not asked on this path.
        if (const int kind = target->GetTargetClass(); kind != 0) {
            target->TargetCheck(spell, report);
            return CursorForState(kind, report.verdict);
        }
    }
    CPlayer* owner = spell->GetOwner();
    // Here the icon comes from the spell. A mask of 12 with no target gives kind 6 and verdict 0,
    // hence cursor 403.
    if (owner && owner->CanAffordSpell(spell)) {
        if (target)
            target->TargetCheck(spell, report);
        else
            report.verdict = 0;
        return CursorForState(IconKindOfTargetType(spell), report.verdict);
    }
    // Reached when the spell has no owner or its owner cannot pay.
    report.verdict = 8;
    return 423;
}
