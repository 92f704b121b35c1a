#pragma once
// The game's shared vocabulary: spell kinds, target kinds, mana spheres,
// houses and races, unit classes, event names, terrains, realms, card sets,
// rarities, player colours and a few display words, with lookups both ways.
//
// Every table is fixed; the card-set switches are the one piece of state.
// A name lookup that finds nothing answers one past the end of its range.
// Values outside a table's range are the caller's error; the lookups answer
// an empty text or 0 for them rather than reading past the table.
#include <array>
#include <string>
#include <utility>

#include "foundation/geometry.h"

// A board offset (first coordinate, second coordinate), added to a board
// position.
using BoardOffset = CSize;

// --- Spell kinds: 0 none, 1 Summoning, 2 Manifestation, 3 Alteration,
// 4 Conjuration, 5 Hero.
const std::string& SpellKindName(int kind);
int SpellKindFromName(const std::string& name); // 1..5, 6 when not found
char SpellKindLetter(int kind);
int SpellKindFromLetter(char letter); // 0 when not found

// --- Target kinds: index 0..10 over the masks 0, 1, 2, 4, ... 128, 3, 12.
int TargetKindIndex(int mask);
int TargetKindMaskByIndex(int index);
const std::string& TargetKindNameByIndex(int index);
const std::string& TargetKindName(int mask);
int TargetKindIndexFromName(const std::string& name); // 1..10, 11 when not found
int TargetKindFromName(const std::string& name);      // mask, 0 when not found
char TargetKindLetter(int mask);
int TargetKindFromLetter(char letter); // mask, 0 when not found

// --- Mana kinds: index 0..7 over the sphere masks 0, 1, 2, 4, 8, 16, 32, 63.
const std::string& ManaNameByIndex(int index);  // lower case, for codes and logs
int ManaIndexFromName(const std::string& name); // 0..7, 8 when not found
int ManaIndexFromMask(int mask);                // 0 for anything but 63 or one sphere
int ManaMaskByIndex(int index);
const std::string& ManaName(int mask);     // display name ("Order")
int ManaFromName(const std::string& name); // display name to mask, 0 when not found
char ManaLetter(int mask);
int ManaFromLetter(char letter); // mask, 0 when not found
int OppositeMana(int mask);
int ManaOrderForward(int index); // the rotation used by mana-turning cards
int ManaOrderBack(int index);    // its inverse

// --- Houses: index 1..12, 0 none; each has a house bit.
std::pair<int, int> HouseManaPair(int house); // (first, second) sphere masks
int HouseManaMask(int house);
int HouseBitFromIndex(int house);
int HouseIndexFromBit(int bit);
const std::string& HouseName(int house);
const std::string& HouseNameOfBit(int bit);
int HouseIndexFromName(const std::string& name); // 1..12, 13 when not found
char HouseLetter(int house);
int HouseIndexFromLetter(char letter); // 1..12, 13 when not found
const std::string& HouseDescription(int house);
const std::string& RaceName(int house);
const std::string& RaceNameOfHouseBit(int bit);
int HouseBitFromRaceName(const std::string& race);
const std::string& HouseAbilityText(int houseBits);
int SisterHouse(int house);
std::pair<int, int> HousesLedBy(int sphereMask); // lower index first, 0 for none
std::pair<int, int> HousesLedBySecondSphere(int house);
std::array<int, 12> HouseAffinityOrder(int house);
int CountHouseBits(int houseBits);

// --- Unit classes: 0 none, 1 swordsman, 2 archer, 3 either, 4 monster,
// 7 any but novice, 8 novice. A kind word carries the class in bits 12..15.
const std::string& UnitClassName(int code);
int UnitClassFromName(const std::string& name); // 0..8, 9 when not found
int UnitClassToKindBits(int code);
int UnitClassFromKindBits(int kindWord);
int SwapRecruitClass(int code);

// Card-pool keys: bits 16..25 a number, 12..14 a class, 0..11 house bits.
int PackPoolKey(int number, int classCode, int houseBits);
void UnpackPoolKey(int key, int& number, int& classCode, int& houseBits);

// --- Events: 1..50 notifications, 51..86 alterations; 0 is "".
const std::string& EventName(int code);
int WalkAlterationEvent(int walkBit);

// --- Terrains: kind 0..12, -1 none.
const std::string& TerrainKindName(int kind);
int TerrainKindFromName(const std::string& name); // 0..12, 13 when not found
char TerrainKindSymbol(int kind);
int TerrainKindFromSymbol(char symbol); // 0..12, 13 when not found
std::string TerrainSidebarImage(int kind);
int TerrainFilterBit(int kind);

// --- Realms: 0..6, 6 the random realm.
const std::string& RealmDescription(int realm);
int RealmArtCard(int realm);
bool RealmHasVaryingTowns(int realm);

// --- Card sets: 0..5.
struct CardSetColour {
    int red = 0, green = 0, blue = 0;
    bool operator==(const CardSetColour&) const = default;
};
struct CardSetCredit {
    CardSetColour text, background;
};
const std::string& CardSetName(int set);
int CardSetFromName(const std::string& name); // 0..5, 6 when not found
int CardSetFromLetter(char letter);           // -1 when not found
int CardSetOfNumber(int cardNumber);          // -1 when in no set
const std::string& CardSetNameOfNumber(int cardNumber);
bool CardSetSwitch(int set);
// The switch a set starts with before any switch text is applied.
bool CardSetSwitchDefault(int set);
bool IsCardSetOn(int cardNumber); // false for a number in no set
CardSetCredit CardSetCreditColours(int set);
void ResetCardSetSwitches();
// Applies a switch text such as "+G;-D"; -1 on success, else the offset of
// the first syntax error (items before it stay applied).
int ParseCardSetSwitches(const std::string& text);

// --- Rarities: 0..6, -1 none.
const std::string& RarityName(int code);
int RarityFromName(const std::string& name); // 0..6, 7 when not found
int CardRarity(int cardNumber, int storedCode);

// --- Players and small display words.
const std::string& PlayerColourName(int player);
int OtherPlayerIndex(int player);
const std::string& SummaryCategoryName(int category); // -1..8
const std::string& GroupStateName(int state);
const std::string& MoveKindName(int kind);
const std::string& DirectionName(int direction);
const std::string& JudgementName(int judgement);

// --- Card artists.
const std::string& ArtistName(int artist);
int ArtistFromName(const std::string& name); // 1..18, 19 when not found
int CardArtistIndex(int cardNumber);         // 2 (no credit line) when unmapped
const std::string& CardArtistText(int cardNumber);

// --- The two-step diamond of area offsets and their facings.
BoardOffset AreaOffset(int index);
int AreaOffsetIndex(BoardOffset offset); // 0..12, 13 when not found
int AreaFacing(int index);               // 0..3, -1 for index 0 and outside

// --- Event answers: 2 beats 3 beats 4 beats 6 beats 1; otherwise 5.
// Inline: every spell's answer to every event is merged here.
constexpr int AnswerStrength(int answer) {
    switch (answer) {
    case 2:
        return 5;
    case 3:
        return 4;
    case 4:
        return 3;
    case 6:
        return 2;
    case 1:
        return 1;
    default:
        return 0;
    }
}
constexpr int CombineAnswers(int a, int b) {
    const int sa = AnswerStrength(a), sb = AnswerStrength(b);
    if (sa == 0 && sb == 0) return 5;
    return sa >= sb ? a : b;
}
void CombineAnswerInto(int& held, int answer);

// Card text file line letters: S 0, F 1, M 2, N 4, H 5; -1 otherwise.
int CardTextCodeFromLetter(char letter);
