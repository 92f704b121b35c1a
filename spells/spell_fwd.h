#pragma once
// Forward declarations of the spell framework's classes and of the model,
// kernel and screen classes its operations name.
#include <string>
#include <vector>

class CSpell;
class QVCreatureSpell;
class CInfectiousCreatureSpell;
class CSpellTarget;
class BPublisher;
class CRuleTarget;
class CSpellNode;
class CSpellCost;
class SAlters;
class SEvent;
class BSubscriber;

// Board and creature model.
class CSquare;
class CGroup;
class QVCreature;
class CRecruitFactory;
struct MoveDescriptor;
class BCustomTargetAlgorithm;
class BCustomPriorityAlgorithm;

// Game kernel.
class CPlayer;

// Game screen and graphics.
class CDIB;
class CSpellButton;

// The reasons a veto adds (ON_ALLOW_ENCHANT, ON_ALLOW_DISCARD); the first
// one is shown to the player.
using ReasonList = std::vector<std::string>;
