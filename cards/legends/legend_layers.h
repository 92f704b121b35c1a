#pragma once
// The layers every legend card and hero helper shares. A legend makes one
// recruit of its house and class, casts its hero helper on it, promotes it
// and records its own number in the world's once-per-game record; the hero
// helper gives the recruit the legend's tile folder and inspection card.
#include <optional>
#include <string>

#include "cards/ambervale_ii/recruit_layers.h"
#include "spells/basic_helpers.h"
#include "spells/spell_layers.h"

// ORs the bits into the flag word in place.
inline int& SetFlagBits(int& flags, int bits) {
    flags |= bits;
    return flags;
}
// Shifts the flag word one bit to the left in place.
inline int& ShiftFlagLeft(int& flags) {
    flags = static_cast<int>(static_cast<unsigned>(flags) << 1);
    return flags;
}

// The promotion policy that leaves the new hero as it is.
struct SDoNothing {
    void operator()(QVCreature*) const {}
};

// Records the card's number once it executes: from then on no spell of that
// number can be cast in this game, by either player.
template <class Base> class TOncePerGame : public Base {
public:
    using Base::Base;
    void Execute() override {
        HOneInSet::NoteCard(this->GetNumber());
        Base::Execute();
    }
};

// A legend: a recruit of HouseBit and Kind (4096 swordsman, 8192 archer)
// that gets hero helper HeroHelperId and then Promote; the once-per-game
// record sits right over Inner, so it is noted even when no recruit is made.
template <int HouseBit, int Kind, int HeroHelperId, class Inner, class Promote>
class TAddHero : public TAddVeteran<HouseBit, Kind, HeroHelperId, TOncePerGame<Inner>, Promote> {
public:
    using TAddVeteran<HouseBit, Kind, HeroHelperId, TOncePerGame<Inner>, Promote>::TAddVeteran;
};

// Art names that change a creature's tile folder and its group's picture.
// The answers are texts by value, so no call changes what an earlier call
// handed out.
template <class Base> class TTileArt : public Base {
public:
    using Base::Base;
    // With a tile folder the recruit's poses come from "nations\<folder>\".
    void AlterRecruitTile(std::string* folder) override {
        if (std::optional<std::string> tile = GetTileFolder())
            *folder = "nations\\" + *tile + "\\";
        else
            Base::AlterRecruitTile(folder);
    }
    // With a group art name the group shows "<root>\<name>\<name>".
    void AlterGroupBmpString(std::string* name) override {
        if (std::optional<std::string> art = GetGroupArtName())
            *name = GetArtRoot() + "\\" + *art + "\\" + *art;
        else
            Base::AlterGroupBmpString(name);
    }
    virtual std::optional<std::string> GetTileFolder() const { return std::nullopt; }
    virtual std::string GetArtRoot() const { return "nations"; }
    virtual std::optional<std::string> GetGroupArtName() const { return std::nullopt; }
};

// A hero: tiles from "heroes\<legend number>" (the identity number the hero
// helper takes over from its legend), and the legend as inspection card.
template <class Base> class TIsHero : public TTileArt<TCardArt<Base>> {
public:
    using TTileArt<TCardArt<Base>>::TTileArt;
    std::optional<std::string> GetTileFolder() const override {
        return "heroes\\" + std::to_string(this->GetIdentityNumber());
    }
};
