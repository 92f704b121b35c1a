#pragma once
// The fixed text tables of the lobby and settings (game kinds, terrains,
// message scopes, flag values, chat connection states, state keywords),
// their lookups both ways, and the small constants and process-wide values
// of the chat protocol.
#include <cstdint>
#include <string>
#include <string_view>

// Index to name. An index outside the table's range gives the empty text.
// GameKindName with note 1 gives the note on unranked games instead.
const std::string& GameKindName(int i, int note = 0); // 0..4
const std::string& GameKindShortName(int i);          // 0..4
const std::string& TerrainName(int i);                // 0..6
const std::string& MessageScopeName(int i);           // -2..0
const std::string& FlagValueName(int i);              // -1..2
const std::string& ChatStateName(int i);              // 0..8
const std::string& StateKeywordName(int i);           // 0..2

// The index of the first element of [from, to) equal to `text` (whole,
// case-sensitive), or `to`; `table[0]` has the index `first`.
int FindNameIndex(std::string_view text, const std::string* table, int first, int from, int to);
// 0..6, or 7 for no terrain name.
int TerrainIndex(std::string_view text);
// 0 "off", 1 "on", 2 "once", 3 for any other text.
int FlagValueOf(std::string_view text);
// 0..2, or 3.
int StateKeywordIndex(std::string_view text);
// The position of the first `letter` within [from, to) of `code`, or `to`.
int FindCodeLetter(char letter, std::string_view code, int from, int to);

// Whether the game-message framing numbers and counts messages of a type.
bool IsSequencedGmsgType(int type);
// Seconds the chat socket waits for the server to finish a registration.
std::int64_t GetRegistrationWait();
const std::string& GetMainChannelName();
// A name with a leading "@" is noted as an operator (true); otherwise true
// for a name with the operator prefix or one noted before.
bool NoteOrCheckOperator(const std::string& name);
// After one optional "#", the name begins with "gc" or "dg".
bool IsGameChannelName(std::string_view name);

// The characters the account and password edits refuse: a login name
// never holds one.
const std::string& RefusedLogonChars();

// The company name and " HQ", made on first use.
const std::string& GetNoticeSenderName();
// The text shown when the server kills the connection, made on first use.
const std::string& GetKillText();

// The observer of chat-socket events; the chat subsystem defines it.
class ChatSocketWatcher;
ChatSocketWatcher* GetSocketWatcher();
void SetSocketWatcher(ChatSocketWatcher* watcher);
