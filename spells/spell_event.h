#pragma once
// Events and alterations: a code and typed arguments, built on the stack by
// the rule code and delivered by a target to each spell of its attached list
// and then to its outer target. Notifications (ON_*) answer with result
// codes that merge into one verdict; alterations (ALTER_*) pass a pointer to
// the value being computed, which each hook may change in place.
//
// Result codes: 5 no objection, 4 refused, 3 refused with a reason, 2 final
// (stops a list and wins), 6 a positive answer over 1 and 5, 1 a weak
// refusal. Answers merge with the precedence 2, 3, 4, 6, 1, else 5.
#include <memory>
#include <string>

#include "spells/event_codes.h"
#include "spells/spell_fwd.h"

// The merge of two answers is the vocabulary's CombineAnswers.

class SAlters {
public:
    virtual ~SAlters() = default;
    // Asks the spell; the default alters and answers 5.
    virtual int Notify(CSpell* spell, CSpellTarget* holder);
    virtual void Alter(CSpell* spell, CSpellTarget* holder);
};

class SEvent : public SAlters {
public:
    explicit SEvent(int code) : m_code(code) {}
    int Code() const { return m_code; }
    // Whether a creature receiving the event hands its spells a copy that
    // names the creature (WithCreature), so spells elsewhere learn who.
    virtual bool TakesCreature() const;
    virtual std::unique_ptr<SEvent> WithCreature(QVCreature* creature) const;

    int m_code;
};

class SNoEvent : public SEvent {
public:
    using SEvent::SEvent;
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    bool TakesCreature() const override;
    std::unique_ptr<SEvent> WithCreature(QVCreature* creature) const override;
};

class SzEvent : public SEvent {
public:
    SzEvent(int code, int value) : SEvent(code), m_value(value) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    int m_value;
};

class SSpEvent : public SEvent {
public:
    SSpEvent(int code, CSpell* spell) : SEvent(code), m_spell(spell) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    CSpell* m_spell;
};

class SSpSLEvent : public SSpEvent {
public:
    SSpSLEvent(int code, CSpell* spell, ReasonList* reasons)
        : SSpEvent(code, spell), m_reasons(reasons) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    ReasonList* m_reasons;
};

class SSqEvent : public SEvent {
public:
    SSqEvent(int code, CSquare* square) : SEvent(code), m_square(square) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    CSquare* m_square;
};

class SGrSqEvent : public SSqEvent {
public:
    SGrSqEvent(int code, CSquare* square, CGroup* group) : SSqEvent(code, square), m_group(group) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    CGroup* m_group;
};

class SGrGrEvent : public SEvent {
public:
    SGrGrEvent(int code, CGroup* group, CGroup* second)
        : SEvent(code), m_group(group), m_second(second) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    CGroup* m_group;
    CGroup* m_second;
};

class SStEvent : public SEvent {
public:
    SStEvent(int code, CRecruitFactory* structure) : SEvent(code), m_structure(structure) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    CRecruitFactory* m_structure;
};

class SCrEvent : public SEvent {
public:
    SCrEvent(int code, QVCreature* creature) : SEvent(code), m_creature(creature) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    bool TakesCreature() const override;
    std::unique_ptr<SEvent> WithCreature(QVCreature* creature) const override;
    QVCreature* m_creature;
};

class SCrnEvent : public SCrEvent {
public:
    SCrnEvent(int code, QVCreature* creature, int value)
        : SCrEvent(code, creature), m_value(value) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    int m_value;
};

// Two creatures: the first, and the inherited creature field as the second.
class SCaEvent : public SCrEvent {
public:
    SCaEvent(int code, QVCreature* first, QVCreature* second)
        : SCrEvent(code, second), m_first(first) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    std::unique_ptr<SEvent> WithCreature(QVCreature* creature) const override;
    QVCreature* m_first;
};

class SiPEvent : public SEvent {
public:
    SiPEvent(int code, int* value) : SEvent(code), m_value(value) {}
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    bool TakesCreature() const override;
    std::unique_ptr<SEvent> WithCreature(QVCreature* creature) const override;
    int* m_value;
};

class SiPnEvent : public SiPEvent {
public:
    SiPnEvent(int code, int* value, int arg) : SiPEvent(code, value), m_arg(arg) {}
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    int m_arg;
};

class SSEvent : public SEvent {
public:
    SSEvent(int code, std::string* text) : SEvent(code), m_text(text) {}
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    std::string* m_text;
};

class SSCEvent : public SEvent {
public:
    SSCEvent(int code, CSpellCost* cost) : SEvent(code), m_cost(cost) {}
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    CSpellCost* m_cost;
};

class SSpSCEvent : public SSpEvent {
public:
    SSpSCEvent(int code, CSpell* spell, CSpellCost* cost) : SSpEvent(code, spell), m_cost(cost) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    CSpellCost* m_cost;
};

class SCrbEvent : public SCrEvent {
public:
    SCrbEvent(int code, QVCreature* creature, bool* flag)
        : SCrEvent(code, creature), m_flag(flag) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    bool* m_flag;
};

class SCriPEvent : public SCrEvent {
public:
    SCriPEvent(int code, QVCreature* creature, int* value)
        : SCrEvent(code, creature), m_value(value) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    int* m_value;
};

// Creature A (whose damage is altered) first, then creature B.
class SCaiPnEvent : public SCaEvent {
public:
    SCaiPnEvent(int code, QVCreature* a, QVCreature* b, int* value, int arg)
        : SCaEvent(code, a, b), m_value(value), m_arg(arg) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    int* m_value;
    int m_arg;
};

class SPliPnEvent : public SiPnEvent {
public:
    SPliPnEvent(int code, CPlayer* player, int* value, int arg)
        : SiPnEvent(code, value, arg), m_player(player) {}
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    CPlayer* m_player;
};

class SPlSCEvent : public SSCEvent {
public:
    SPlSCEvent(int code, CPlayer* player, CSpellCost* cost)
        : SSCEvent(code, cost), m_player(player) {}
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    CPlayer* m_player;
};

class SPliPEvent : public SiPEvent {
public:
    SPliPEvent(int code, CPlayer* player, int* value) : SiPEvent(code, value), m_player(player) {}
    std::unique_ptr<SEvent> WithCreature(QVCreature* creature) const override;
    CPlayer* m_player;
};

class SPliPCrEvent : public SCriPEvent {
public:
    SPliPCrEvent(int code, CPlayer* player, int* value, QVCreature* creature)
        : SCriPEvent(code, creature, value), m_player(player) {}
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    CPlayer* m_player;
};

class SCrMDEvent : public SCrEvent {
public:
    SCrMDEvent(int code, QVCreature* creature, MoveDescriptor* descriptor)
        : SCrEvent(code, creature), m_descriptor(descriptor) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    MoveDescriptor* m_descriptor;
};

class SCrTAEvent : public SCrEvent {
public:
    SCrTAEvent(int code, QVCreature* creature, BCustomTargetAlgorithm** algorithm)
        : SCrEvent(code, creature), m_algorithm(algorithm) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    BCustomTargetAlgorithm** m_algorithm;
};

class SCrPAEvent : public SCrEvent {
public:
    SCrPAEvent(int code, QVCreature* creature, BCustomPriorityAlgorithm** algorithm)
        : SCrEvent(code, creature), m_algorithm(algorithm) {}
    int Notify(CSpell* spell, CSpellTarget* holder) override;
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    BCustomPriorityAlgorithm** m_algorithm;
};

// The weapon-art query: the last non-null picture a spell names.
class SDIBEvent : public SEvent {
public:
    SDIBEvent(int weaponFlags, int pictureFlags)
        : SEvent(WEAPON_ART_QUERY), m_weaponFlags(weaponFlags), m_pictureFlags(pictureFlags) {}
    void Alter(CSpell* spell, CSpellTarget* holder) override;
    int m_weaponFlags;
    int m_pictureFlags;
    CDIB* m_result = nullptr;
};
