#pragma once
// The kernel's game-record lines (noun "kernel"): one line per notable event
// of a game, written to the log at level 5 (OOS{ and OOS} at level 2) and
// read back by the log viewer.
#include <memory>
#include <string>

#include "foundation/geometry.h"
#include "foundation/record_line.h"

struct SRecordHolder;

// Base of the kernel records.
class RKio : public XQ::RLio {
public:
    const std::string& Noun() const override;
    static const std::string& KernelNoun();
};

// A record with an empty body: reads anything, writes nothing.
class RKioNull : public RKio {
public:
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
};

#define QV_KIO_NULL(Class)                                                                         \
    class Class final : public RKioNull {                                                          \
    public:                                                                                        \
        static const std::string& Word();                                                          \
        const std::string& Keyword() const override { return Word(); }                             \
    }
QV_KIO_NULL(SKioBoardBegin);    // "BOARD{"
QV_KIO_NULL(SKioBoardTowns);    // "BOARDTOWNS"
QV_KIO_NULL(SKioBoardQuorvels); // "BOARDQUORVELS"
QV_KIO_NULL(SKioBoardTerrain);  // "BOARDTERRAIN"
QV_KIO_NULL(SKioBoardEnd);      // "BOARD}"
QV_KIO_NULL(SKioOOSBegin);      // "OOS{"
QV_KIO_NULL(SKioOOSEnd);        // "OOS}"
#undef QV_KIO_NULL

// Base of the turn records: the turn as a decimal.
class RKioTurn : public RKio {
public:
    explicit RKioTurn(int t = 0) : turn(t) {}
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    int turn;
};

#define QV_KIO_TURN(Class)                                                                         \
    class Class final : public RKioTurn {                                                          \
    public:                                                                                        \
        using RKioTurn::RKioTurn;                                                                  \
        static const std::string& Word();                                                          \
        const std::string& Keyword() const override { return Word(); }                             \
    }
QV_KIO_TURN(SKioTurnCommence);    // "COMMENCE"
QV_KIO_TURN(SKioTurnSpellAnchor); // "SPELLANCHOR"
QV_KIO_TURN(SKioTurnPlayer);      // "PLAYER"
QV_KIO_TURN(SKioTurnOrders);      // "ORDERS"
#undef QV_KIO_TURN

// Base of the spell records. The spell text is the spell's display name, or
// "<" number ">" when it has none; bodies show it in square brackets.
class RKioSpell : public RKio {
public:
    explicit RKioSpell(std::string text = {}) : spellText(std::move(text)) {}
    static std::string SpellText(const std::string& displayName, int number);
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    std::string spellText;
};

// "SPELLACTIVE": a spell is being cast: "[" text "] &" instance, the cast
// flags " [downcast]" (0x20) and " [helper]" (0x01), " on " holder ".".
class SKioSpellActive final : public RKioSpell {
public:
    SKioSpellActive() = default;
    SKioSpellActive(std::string text, int instance, int flags, std::string holder)
        : RKioSpell(std::move(text)), instanceNumber(instance), castFlags(flags),
          holderText(std::move(holder)) {}
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    int instanceNumber = 0;
    int castFlags = 0;      // written only
    std::string holderText; // written only
};

class SKioSpellExecute final : public RKioSpell { // "SPELLEXECUTE"
public:
    using RKioSpell::RKioSpell;
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
};

class SKioSpellSquander final : public RKioSpell { // "SPELLSQUANDER"
public:
    using RKioSpell::RKioSpell;
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
};

// The session key of the chat log-on, through which deck texts are
// scrambled in the log. Both answer false for text they cannot carry.
class IDeckTextKey {
public:
    virtual ~IDeckTextKey() = default;
    virtual bool Scramble(std::string& text) const = 0;
    virtual bool Unscramble(std::string& text) const = 0;
};

// "DECK": flag " " text. With a key the deck text is escaped with the
// reserved-character codec and scrambled (flag 1); without one it is plain
// (flag 0). Read with a key, a scrambled text is turned back; without one it
// stays as read.
class SKioDeck final : public RKio {
public:
    explicit SKioDeck(const IDeckTextKey* key = nullptr) : m_key(key) {}
    SKioDeck(std::string text, const IDeckTextKey* key) : deckText(std::move(text)), m_key(key) {}
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    std::string deckText;
    int scrambled = 0; // the flag as read

private:
    const IDeckTextKey* m_key;
};

// The session key's scrambler: the chat log-on's key, both ways.
class CSessionDeckKey final : public IDeckTextKey {
public:
    explicit CSessionDeckKey(std::string key) : m_key(std::move(key)) {}
    bool Scramble(std::string& text) const override;
    bool Unscramble(std::string& text) const override;

private:
    std::string m_key;
};

// Writes a loaded deck's text to the log as a DECK line at level 5,
// scrambled with the session key of the dispatcher's chat log-on when there
// is one. The client installs it as the decks' default record writer.
void WriteDeckRecord(const std::string& deckText);

// "HAND": card [":" house letter] "@" hand index.
class SKioHand final : public RKio {
public:
    SKioHand() = default;
    SKioHand(int c, int h, int i) : card(c), house(h), index(i) {}
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    int card = 0;
    int house = 0;
    int index = 0;
};

// "#ADD": count " " text; a body without a leading count reads count 1.
class SKioAddCard final : public RKio {
public:
    SKioAddCard() = default;
    SKioAddCard(std::string t, int n) : text(std::move(t)), count(n) {}
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    std::string text;
    int count = 1;
};

// Where a recorded cast went: kind 0 withdrawn, 4096 the whirlpool,
// otherwise a target kind with its square and minion index.
struct STargetLocator {
    static constexpr int kWhirlpool = 4096;
    // A description that names nothing the board can find again.
    static constexpr int kUnknown = -1;
    int kind = 0;
    CPoint square{-1, -1};
    int minion = -1;
};

// Reads a target description (the form the board's describer writes) into a
// locator; installed by the model, which owns that form.
using TargetDescriptionReader = bool (*)(std::istream& in, STargetLocator& locator);
TargetDescriptionReader SetTargetDescriptionReader(TargetDescriptionReader reader);
// The board's own form: "Minion %i $g#m <x, y>" (kind 1, the minion's place),
// "Group $g <x, y>" (12), "Square <x, y>" (16), "Globe" (128), "Whirlpool";
// anything else is unknown. The reader installed at start.
bool ReadTargetDescription(std::istream& in, STargetLocator& locator);

// "CAST": name " @" hand index " " then "on " holder "." or "uncast.".
class SKioCastPotent final : public RKio {
public:
    SKioCastPotent() = default;
    SKioCastPotent(std::string name, int slot, std::string holder, bool uncast)
        : spellName(std::move(name)), handIndex(slot), targetText(std::move(holder)),
          withdrawn(uncast) {}
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    std::string spellName;
    int handIndex = 0;
    std::string targetText; // the holder's description, as written and as read
    bool withdrawn = false;
    STargetLocator locator; // filled on reading by the installed reader
};

// Base of the training records: race of the house bit " #" novice " @"
// factory " as " amount " " and the kind trained.
class RKioTrainNovice : public RKio {
public:
    int houseBit = 0;
    int noviceIndex = -1;
    CPoint factory{-1, -1};
    int amount = 0; // 1 trained, -1 undone

protected:
    bool ReadCommon(std::istream& in, std::string& kindWord);
    void WriteCommon(std::ostream& out) const;
};

class SKioTrainMana final : public RKioTrainNovice { // "TRMA"
public:
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    int mana = 0; // a sphere mask
};

class SKioTrainRecruit final : public RKioTrainNovice { // "TRRE"
public:
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    int unitClass = 0;
};

// "MOVE": from " to " to ".".
class SKioMoveGroup final : public RKio {
public:
    SKioMoveGroup() = default;
    SKioMoveGroup(CPoint f, CPoint t) : from(f), to(t) {}
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    CPoint from{-1, -1};
    CPoint to{-1, -1};
};

// "MANA": mana name " @" position ".".
class SKioChooseMana final : public RKio {
public:
    SKioChooseMana() = default;
    SKioChooseMana(int m, CPoint p) : mana(m), position(p) {}
    static const std::string& Word();
    const std::string& Keyword() const override { return Word(); }
    bool ReadBody(std::istream& in) override;
    void WriteBody(std::ostream& out) const override;
    int mana = 0;
    CPoint position{-1, -1};
};

// An empty kernel record for a keyword; null for a keyword the kernel does
// not write.
std::unique_ptr<RKio> MakeKernelRecord(const std::string& keyword, const IDeckTextKey* key);

// Reads a game-log line into a kernel record. Null for a line that is no
// kernel record; a kernel record whose keyword is unknown or whose body does
// not read is logged at level 2 and refused (null).
std::unique_ptr<RKio> ParseKernelRecordLine(const std::string& line,
                                            const IDeckTextKey* key = nullptr,
                                            SRecordHolder* holder = nullptr);

// Writes the record as a log line: level 5, or 2 for OOS{ and OOS}.
void LogKernelRecord(const RKio& record);
