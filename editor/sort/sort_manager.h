#pragma once
// The player's named sort keys and their file "<login>.nsk" in the Decks
// folder: each key an editable tree, compiled to an evaluation tree on
// first use. The file is written only when something changed.
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/sort/sort_model.h"

// What the sort manager asks of its owner.
class ISortManager {
public:
    virtual ~ISortManager() = default;
    // The log-on dialog's login; empty when nobody is logged in.
    virtual std::string CurrentLogin() = 0;
};

struct SortKeyEntry {
    std::string name;
    std::unique_ptr<ISortNeut> tree;
    std::unique_ptr<ISortEval> compiled;

    // One entry of the key file; false at the end of the file, for a
    // malformed head, or for a tree nested deeper or longer than the
    // reader allows.
    bool Read(std::istream& in);
};

// Reads one node; none for ")" (the end of the enclosing list), an
// unknown word, or a tree past the limits or with a leaf of an unknown
// field (then `failed` is set).
std::unique_ptr<ISortNeut> ParseSortNode(std::istream& in, int depth, int& budget, bool& failed);

inline constexpr int kMaxSortKeyDepth = 64;
inline constexpr int kMaxSortKeyNodes = 20000;

class SortManager {
public:
    explicit SortManager(ISortManager* owner) : m_owner(owner) {}

    std::vector<std::string>& GetNames(std::vector<std::string>& names) const;
    bool Add(const std::string& name);
    bool Remove(const std::string& name);
    // The key's editable tree, or none (a missing name gets an empty slot).
    const ISortNeut* GetTree(const std::string& name);
    // Replaces the key's tree (making the entry when needed) and drops its
    // compiled form.
    void StoreTree(const std::string& name, std::unique_ptr<ISortNeut> tree);
    const ISortEval* GetCompiled(const std::string& name);
    // Reads the player's file; an entry that cannot be read is left out
    // and named in Unread(), and the entries after it are read as usual.
    void Load(const std::string& login);
    // Writes the keys when they changed. Over a file with keys that could
    // not be read, the old file is kept beside it (DamagedCopyPath) first.
    void Save(const std::string& login);
    // The same with the file's path (the damaged copy beside it).
    void LoadFile(const std::string& path);
    void SaveFile(const std::string& path);
    // Loads or saves for the owner's current login; nothing without one.
    void Serialize(bool loading);
    // The names of the entries the last load could not read.
    const std::vector<std::string>& Unread() const { return m_unread; }
    static std::string DamagedCopyPath(const std::string& login);

    bool IsChanged() const { return m_changed; }
    // Map slots, empty ones included.
    std::size_t SlotCount() const { return m_keys.size(); }
    static std::string FilePath(const std::string& login);

private:
    std::unique_ptr<SortKeyEntry>& Slot(const std::string& name) { return m_keys[name]; }
    void ReadEntries(std::istream& in);

    ISortManager* m_owner;
    std::map<std::string, std::unique_ptr<SortKeyEntry>> m_keys;
    bool m_changed = false;
    std::vector<std::string> m_unread;
};
