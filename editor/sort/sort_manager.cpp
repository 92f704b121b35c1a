/*
 * Keeps a player's named sort keys in memory and moves them to and from a text file of nested
 * parentheses. ReadEntries cuts the text into one chunk per key, SortKeyEntry::Read takes the name
 * and ParseSortNode builds the tree; SaveFile writes the trees back through SCopyStream_. Edits
 * set m_changed, without which SaveFile does nothing. Keys that fail to read are noted in
 * m_unread, which makes the next save keep a copy of the old file first. The compiled form of a
 * key is made on demand and dropped when its tree is replaced.
 */
#include "editor/sort/sort_manager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "carddata/card_request.h"
#include "editor/sort/sort_vocabulary.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"

namespace {

// Takes an int so that the EOF from peek() fits; EOF is no white space, which ends SkipWhite at
// the end of the input.
bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void SkipWhite(std::istream& in) {
    while (IsSpace(in.peek())) in.get();
}

// Only white space or the end of input ends a word, so a parenthesis touching it is taken in: "x)"
// is read as one word.
std::string ReadWord(std::istream& in) {
    SkipWhite(in);
    std::string word;
    for (int c = in.peek(); c != EOF && !IsSpace(c); c = in.peek())
        word += static_cast<char>(in.get());
    return word;
}

// Indentation through a running width, as the file wants it.
class SCopyStream_ : public ISortCopy {
public:
    SCopyStream_(std::ostream& out, int width) : m_out(out), m_width(width) {}
    void* Leaf(const CSortNeutLeaf& leaf) override {
        leaf.Write(m_out, m_width);
        return nullptr;
    }
    void* List(const CSortNeutList& list) override {
        list.Write(m_out, m_width);
        return nullptr;
    }
    void Append(void*, void*) override {}
    // Children sit two columns deeper than their list. EndList steps back before it writes, so a
    // list begun at width 2 has its children at 4 and its ")" at 2 again.
    void BeginChildren(void*) override { m_width += 2; }
    void EndList() override {
        m_width -= 2;
        m_out << std::string(static_cast<std::size_t>(m_width), ' ') << ")\r\n";
    }

private:
    std::ostream& m_out;
    int m_width;
};

} // namespace

// Reads one node and recurses for its children. Null with failed unset means that no node was
// there: a ")", the end of the input or an unknown word; failed means the whole key is to be given
// up. Depth counts along one branch, while budget is shared by the whole tree and is also spent on
// the ")" that ends a list, so a list of two leaves costs four.
std::unique_ptr<ISortNeut> ParseSortNode(std::istream& in, int depth, int& budget, bool& failed) {
    if (depth > kMaxSortKeyDepth || --budget < 0) {
        failed = true;
        return nullptr;
    }
    SkipWhite(in);
    const int open = in.get();
    if (open == EOF || open == ')') return nullptr;
    const std::string word = ReadWord(in);
    if (word == "Not") {
        std::unique_ptr<ISortNeut> node = ParseSortNode(in, depth + 1, budget, failed);
        if (node) {
            if (auto* leaf = dynamic_cast<CSortNeutLeaf*>(node.get())) leaf->negate = true;
            // The child consumed its own ")"; this one closes the "Not" around it.
            SkipWhite(in);
            in.get();
        }
        return node;
    }
    const int op = FindSortOp(word);
    if (op != kNoSortOp) {
        const int field = FindSortField(ReadWord(in));
        // A leaf of no known field would be written without its field and
        // read back as another tree: the key does not read.
        if (field == kNoSortField) {
            failed = true;
            return nullptr;
        }
        // White space before the value is dropped, but what stands between the value and its ")"
        // stays part of the text.
        SkipWhite(in);
        std::string text;
        int c = in.get();
        for (; c != EOF && c != ')' && c != '\n' && c != '\r'; c = in.get())
            text += static_cast<char>(c);
        // The leaf's ")" ended the text. A value never holds a line break:
        // a leaf without its ")" is damage, not the start of a longer value.
        if (c != ')') {
            failed = true;
            return nullptr;
        }
        auto leaf = std::make_unique<CSortNeutLeaf>(
            CSortNeutLeaf::FromText(false, field, op, std::move(text)));
        return leaf;
    }
    const int kind = FindSortListKind(word);
    if (kind >= 1 && kind <= 3) {
        auto list = std::make_unique<CSortNeutList>(kind);
        // The child call that meets the list's ")" consumes it and returns null, so the list has
        // no closing step of its own. A list cut off by the end of the input also ends here; Read
        // then misses the entry's ")" and refuses it.
        while (auto child = ParseSortNode(in, depth + 1, budget, failed))
            list->Append(std::move(child));
        if (failed) return nullptr;
        return list;
    }
    return nullptr;
}

bool SortKeyEntry::Read(std::istream& in) {
    name.clear();
    tree.reset();
    compiled.reset();
    SkipWhite(in);
    if (in.get() != '(') return false;
    // The head word is not compared here; ReadEntries passes in only chunks that EntryHeads found
    // to begin with it.
    ReadWord(in);
    SkipWhite(in);
    // The name is the rest of the line, so it may contain spaces; the "\r" of the file's line ends
    // is cut off below.
    std::getline(in, name);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    int budget = kMaxSortKeyNodes;
    bool failed = false;
    tree = ParseSortNode(in, 0, budget, failed);
    if (failed) {
        tree.reset();
        return false;
    }
    SkipWhite(in);
    const int close = in.get();
    SkipWhite(in);
    return close == ')';
}

std::string SortManager::FilePath(const std::string& login) {
    return GetDir(kDirDecks, 2) + "/" + KZ::SafeFileName(login) + ".nsk";
}

std::vector<std::string>& SortManager::GetNames(std::vector<std::string>& names) const {
    for (const auto& [name, entry] : m_keys)
        if (entry && entry->tree) names.push_back(name);
    return names;
}

// A new key has no tree yet, so GetNames and SaveFile pass over it until StoreTree gives it one.
bool SortManager::Add(const std::string& name) {
    if (m_keys.count(name)) return false;
    auto entry = std::make_unique<SortKeyEntry>();
    entry->name = name;
    m_keys[name] = std::move(entry);
    m_changed = true;
    return true;
}

bool SortManager::Remove(const std::string& name) {
    if (!m_keys.erase(name)) return false;
    m_changed = true;
    return true;
}

const ISortNeut* SortManager::GetTree(const std::string& name) {
    const auto& entry = Slot(name);
    return entry ? entry->tree.get() : nullptr;
}

void SortManager::StoreTree(const std::string& name, std::unique_ptr<ISortNeut> tree) {
    auto& entry = Slot(name);
    if (!entry) entry = std::make_unique<SortKeyEntry>();
    // The compiled filter was built from the old tree; GetCompiled makes a new one on the next
    // request.
    entry->compiled.reset();
    entry->name = name;
    entry->tree = std::move(tree);
    m_changed = true;
}

const ISortEval* SortManager::GetCompiled(const std::string& name) {
    auto& entry = Slot(name);
    if (!entry) return nullptr;
    if (!entry->compiled) entry->compiled = CompileSortTree(entry->tree.get());
    return entry->compiled.get();
}

namespace {

// Where the entries' head lines "(sort-key <name>" begin.
std::vector<std::size_t> EntryHeads(const std::string& text) {
    std::vector<std::size_t> heads;
    for (std::size_t at = 0; at < text.size();) {
        // Tested only at the start of a line, so an indented "(sort-key" is no head. The 9 is the
        // length of "(sort-key", and the character after it must be white space, which rules out a
        // longer word such as "(sort-keys".
        if (text.compare(at, 9, "(sort-key") == 0 &&
            (at + 9 == text.size() || IsSpace(static_cast<unsigned char>(text[at + 9]))))
            heads.push_back(at);
        at = text.find('\n', at);
        if (at == std::string::npos) break;
        ++at;
    }
    return heads;
}

// The name on an entry's head line.
std::string HeadName(const std::string& entry) {
    std::string line = entry.substr(0, entry.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t name = line.find_first_not_of(" \t", 9);
    return name == std::string::npos ? std::string() : line.substr(name);
}

bool IsWhite(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

void SortManager::ReadEntries(std::istream& in) {
    m_keys.clear();
    m_unread.clear();
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    // Each entry is read on its own, from its head line to the next one, so
    // a damaged entry cannot take in the entries after it.
    const std::vector<std::size_t> heads = EntryHeads(text);
    const std::size_t first = heads.empty() ? text.size() : heads.front();
    if (!IsWhite(text.substr(0, first))) m_unread.push_back("(text before the first key)");
    for (std::size_t i = 0; i < heads.size(); ++i) {
        const std::size_t end = i + 1 < heads.size() ? heads[i + 1] : text.size();
        const std::string chunk = text.substr(heads[i], end - heads[i]);
        std::istringstream one(chunk);
        auto entry = std::make_unique<SortKeyEntry>();
        // Accepted only with its closing parenthesis, a tree, and nothing but white space left in
        // the chunk.
        if (!entry->Read(one) || !entry->tree || one.peek() != EOF) {
            m_unread.push_back(HeadName(chunk));
            continue;
        }
        Log(4) << m_keys.size() << ": " << entry->name << std::endl;
        std::string name = entry->name;
        // A later entry of the same name replaces the earlier one.
        m_keys[name] = std::move(entry);
    }
    if (!m_unread.empty()) {
        std::string names;
        for (const std::string& name : m_unread) names += " \"" + name + "\"";
        Log(2) << "Sort manager: " << m_unread.size() << " sort keys could not be read:" << names
               << std::endl;
    }
}

void SortManager::Load(const std::string& login) {
    LoadFile(FilePath(login));
}

void SortManager::LoadFile(const std::string& path) {
    Log(4) << "Sort manager: loading " << path << " ..." << std::endl;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogLine(4, "Sort manager: file not found.");
        return;
    }
    ReadEntries(in);
    Log(4) << "Sort manager: loaded " << m_keys.size() << " entries." << std::endl;
}

void SortManager::Save(const std::string& login) {
    SaveFile(FilePath(login));
}

void SortManager::SaveFile(const std::string& path) {
    if (!m_changed) return;
    if (!m_unread.empty()) {
        // Saved on purpose over keys that could not be read: those keys
        // stay in a copy of the damaged file.
        std::error_code ec;
        // Without this copy the save stops, so the unreadable keys are not lost from the only file
        // that holds them.
        std::filesystem::copy_file(path, path + ".damaged",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            Log(2) << "Sort manager: cannot keep a copy of " << path << "; not saved." << std::endl;
            return;
        }
    }
    // Written beside the file and renamed over it only when complete, so a
    // failed write leaves the old keys.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        for (const auto& [name, entry] : m_keys) {
            if (!entry || !entry->tree) continue;
            out << "(sort-key " << entry->name << "\r\n";
            SCopyStream_ copy(out, 2);
            entry->tree->Accept(copy);
            out << ")\r\n";
        }
        // Flushed before the test, so that a failure to write buffered text shows up while the old
        // file is still in place.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return;
    }
    // Reached only after the rename, so a failed save stays pending. Clearing m_unread keeps the
    // next save from overwriting the damaged copy with the good file.
    m_changed = false;
    m_unread.clear();
}

std::string SortManager::DamagedCopyPath(const std::string& login) {
    return FilePath(login) + ".damaged";
}

void SortManager::Serialize(bool loading) {
    const std::string login = m_owner ? m_owner->CurrentLogin() : std::string();
    if (login.empty()) return;
    if (loading)
        Load(login);
    else
        Save(login);
}
