#pragma once
// Game messages: the typed messages the two clients and the game server
// exchange on the game channel. A message is a QVStringList with a type, a
// scramble flag (the string list's multi-line form: scrambled chunks) and an
// urgent flag; its lines hold fields separated by '*', numbers in decimal,
// flags as "0" or "1", and texts from players or the card data through the
// plus-space field codec so that they never hold a blank or a '*'.
//
// Readers never fail on a short message: a missing line reads as empty and
// a field that does not parse keeps its initial value. Where a missing
// field would be taken for a good one (the version check, the orders) the
// reader also says whether the field was there.
#include <cstdint>
#include <memory>
#include <string>

class QVStringList;
class SListReader;
class CTrainChain;
class CSpellChain;
class CMoveChain;
class CManaChain;
class CManaChoiceChain;

// Message types.
enum EGmsgType : int {
    kGmsgChat = 4,
    kGmsgRedInit = 7,
    kGmsgBlueInit = 8,
    kGmsgScry = 11,
    kGmsgOrders = 20,
    kGmsgTurn = 21,
    kGmsgSummary = 22,
    kGmsgClockAtL = 23,
    kGmsgClockAtM = 24,
    kGmsgClock = 25,
    kGmsgReady = 30,
    kGmsgVictory = 40,
    kGmsgDefeat = 41,
    kGmsgConcede = 42,
    kGmsgDraw = 43,
    kGmsgDrawOffer = 50,
    kGmsgDrawAccepted = 51,
    kGmsgDrawRefused = 52,
    kGmsgGameOver = 60,
    kGmsgResultsDisagree = 61,
    kGmsgOpponentGone = 70,
    kGmsgAuthError = 80,
};

// The field codec both ways.
std::string EncodeGmsgField(const std::string& text);
std::string DecodeGmsgField(const std::string& field);

// The fields of one line, read left to right.
class SGmsgFields {
public:
    explicit SGmsgFields(std::string line) : m_line(std::move(line)) {}
    // The raw field up to the next '*' or the end; empty past the end.
    std::string Raw();
    std::string Text() { return DecodeGmsgField(Raw()); }
    // False (value unchanged) when the field is no decimal number.
    bool Int(int& value);
    bool UInt(std::uint32_t& value);
    bool Bool(bool& value);
    // Everything not read yet.
    std::string Rest();
    bool AtEnd() const { return m_pos >= m_line.size(); }

private:
    std::string m_line;
    std::size_t m_pos = 0;
};

// One decimal number (leading blanks allowed, nothing after it); false
// with the value unchanged otherwise.
bool ParseGmsgInt(const std::string& text, int& value);

// Where SHasVer_ fetches the card-data checksum; answers the source it
// replaces. Without one it is the card data table's.
using ChecksumSource = int (*)();
ChecksumSource SetChecksumSource(ChecksumSource source);

// A version mismatch: what differs, the two values, and who should update
// ('<': the lower version; 0 for no hint).
struct SVerMismatch {
    std::string noun;
    int own = 0;
    int other = 0;
    char hint = 0;
    bool operator==(const SVerMismatch&) const = default;
};

struct SHasVer_ {
    SHasVer_();
    int version;
    // 0 until fetched from the card data.
    int checksum = 0;
    // Both were on the received message and read as numbers (always true
    // for a message made here).
    bool versionRead = true;
    bool checksumRead = true;

    // The stored checksum; while it is 0, fetched from the card data.
    int Checksum();
    // Called on the own message with the other's: versions and checksums
    // equal. A message whose version or checksum line was missing or did
    // not read is never compatible.
    bool IsCompatible(SHasVer_& other);
    SVerMismatch Compare(SHasVer_& other);
    std::string Describe() const;
};

struct SMsgInit_ : SHasVer_ {
    std::string name;
    int house = 0;
    std::string Greeting() const { return "Connected to " + name; }
    std::string Describe() const;
};

struct SMsgRedInit_ : SMsgInit_ {
    std::string Describe() const;
};

struct SMsgBlueInit_ : SMsgInit_ {
    std::uint32_t seed = 1;
    // The card sets in play (bit s for set s), from the blue client's
    // settings; -1 when the message carried none (the default sets hold).
    int cardSets = -1;
    // A blue init for sending: the seed is the time in seconds, cut to 32
    // bits; the card sets are this installation's.
    static SMsgBlueInit_ ForSending(std::int64_t nowSeconds);
    std::string Describe() const;
};

struct SWhoInit_ {
    int colour = -1;
    bool edge = false;
    // The other player's view: red and blue swap, the edge flips.
    void TurnAround();
};

struct SHasTurn_ {
    int turn = 0;
};

class CMsgGameOrders : public SWhoInit_, public SHasTurn_ {
public:
    CMsgGameOrders();
    ~CMsgGameOrders();
    CMsgGameOrders(const CMsgGameOrders&) = delete;
    CMsgGameOrders& operator=(const CMsgGameOrders&) = delete;
    // The orders as the other player sends them: its colour and edge, and
    // every position in its view.
    void TurnAround();

    std::unique_ptr<CTrainChain> train;
    std::unique_ptr<CSpellChain> spells;
    std::unique_ptr<CMoveChain> moves;
    // The Quorvels' mana trainings: a section after the moves, written only
    // when there are any.
    std::unique_ptr<CManaChain> mana;
    // The spheres chosen for squares' mana: a section after the mana
    // trainings (then written, empty when there are none), only when there
    // are any.
    std::unique_ptr<CManaChoiceChain> choices;
    // Reading: the header lines and every present chain read completely.
    bool wellFormed = true;
};

struct SHasTime_ : SHasTurn_ {
    int clock = 0;
    int state = -1;
};
struct SMsgGameAtL_ : SHasTime_ {
    static constexpr int kSentState = 8;
};
struct SMsgGameAtM_ : SHasTime_ {
    static constexpr int kSentState = 9;
};
struct SMsgGameClock_ : SHasTime_ {
    int status = 0;
    std::string text;
};

// The chat kind word: bits 0..1 the speaker's colour index + 1, 4 show in
// the own pane, 8 send to the opponent, 16 play the chat sound.
enum : int { kChatShow = 4, kChatSend = 8, kChatSound = 16 };

struct SChatLine {
    std::string name;
    std::string text;
    int kind = 0;
};

struct SGameSumMsg {
    int category = -1;
    std::string text;
};

struct SScryMsg {
    std::string name;
    std::string text;
};

struct SAuthErrMsg {
    bool local = false;
    std::string cardName;
};

// Writers set the list's type and flags and append the body; readers take
// the body's lines from the cursor.
void WriteMsg(QVStringList& list, const SChatLine& m);
void WriteMsg(QVStringList& list, SMsgRedInit_& m);
void WriteMsg(QVStringList& list, SMsgBlueInit_& m);
void WriteMsg(QVStringList& list, const SScryMsg& m);
void WriteMsg(QVStringList& list, const CMsgGameOrders& m);
void WriteMsg(QVStringList& list, const SGameSumMsg& m);
void WriteMsg(QVStringList& list, const SMsgGameAtL_& m);
void WriteMsg(QVStringList& list, const SMsgGameAtM_& m);
void WriteMsg(QVStringList& list, const SMsgGameClock_& m);
void WriteMsg(QVStringList& list, const SAuthErrMsg& m);
// Type 21: the turn number.
void WriteTurnMsg(QVStringList& list, int turn);
// Types without a body (30, 40 to 43, 50 to 52, 60, 61, 70).
void WriteEmptyMsg(QVStringList& list, int type);

void ReadMsg(SListReader& in, SChatLine& m);
void ReadMsg(SListReader& in, SMsgRedInit_& m);
void ReadMsg(SListReader& in, SMsgBlueInit_& m);
void ReadMsg(SListReader& in, SScryMsg& m);
void ReadMsg(SListReader& in, CMsgGameOrders& m);
void ReadMsg(SListReader& in, SGameSumMsg& m);
void ReadMsg(SListReader& in, SMsgGameAtL_& m);
void ReadMsg(SListReader& in, SMsgGameAtM_& m);
void ReadMsg(SListReader& in, SMsgGameClock_& m);
void ReadMsg(SListReader& in, SAuthErrMsg& m);
int ReadTurnMsg(SListReader& in);
