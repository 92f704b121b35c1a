#pragma once
// The words of sort keys: field, operator and list kind names, the value
// range of each field, value texts and the lookups from texts back to
// indexes; and the kind names of the filter bars. The evaluation model uses
// only the indexes; the key file and the sort editor use these texts.
#include <string>
#include <vector>

inline constexpr int kSortFieldCount = 18; // fields 0..17; 18 is "no field"
inline constexpr int kNoSortField = 18;
inline constexpr int kSortOpCount = 3; // operators 0..2; 3 is "no operator"
inline constexpr int kNoSortOp = 3;
inline constexpr int kNoListKind = 4; // kinds 0 (leaf) .. 3

// Names of a field 0..17, an operator 0..2, a list kind 0..3; the empty
// text outside those ranges.
const std::string& FieldName(int field);
const std::string& OperatorName(int op);
const std::string& ListKindName(int kind);
const std::string& ListKindHelp(int kind);

// The field's first value index and its end (one past the last); 0 and 0
// for an index outside 0..17.
int FieldFirstValue(int field);
int FieldEndValue(int field);
// Fields 2..17: the file's value text is made from the value index.
bool IsIntegerSortField(int field);

// Exact, case-significant lookups: 18, 3 and 4 when nothing matches.
int FindSortField(const std::string& text);
int FindSortOp(const std::string& text);
int FindSortListKind(const std::string& text);

// The text of a field's value index; fields 7..17 give the decimal text of
// any number, the named fields the empty text outside their tables.
std::string SortValueText(int field, int value);
// The value index a text names; the field's end when it names none, and -1
// for Name and for a number field whose text holds no number.
int SortValueFromText(int field, const std::string& text);

const std::vector<std::string>& FieldNames();
const std::vector<std::string>& OperatorNames();
// Value texts of the field's first index up to, not including, its end.
std::vector<std::string> SortValueNames(int field);

// "house", "mana", "rarity", "set", "target", "type", "user" for 0..6;
// "unknown" for anything else.
const std::string& FilterBarKindName(int index);
