#include "editor/sort/sort_manager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "carddata/card_request.h"
#include "editor/sort/sort_vocabulary.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"

namespace {

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void SkipWhite(std::istream& in) {
    while (IsSpace(in.peek())) in.get();
}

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
        SkipWhite(in);
        std::string text;
        for (int c = in.get(); c != EOF && c != ')'; c = in.get()) text += static_cast<char>(c);
        // The leaf's ")" was the one that ended the text.
        auto leaf = std::make_unique<CSortNeutLeaf>(
            CSortNeutLeaf::FromText(false, field, op, std::move(text)));
        return leaf;
    }
    const int kind = FindSortListKind(word);
    if (kind >= 1 && kind <= 3) {
        auto list = std::make_unique<CSortNeutList>(kind);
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
    ReadWord(in);
    SkipWhite(in);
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
    in.get();
    SkipWhite(in);
    return true;
}

std::string SortManager::FilePath(const std::string& login) {
    return GetDir(kDirDecks, 2) + "/" + KZ::SafeFileName(login) + ".nsk";
}

std::vector<std::string>& SortManager::GetNames(std::vector<std::string>& names) const {
    for (const auto& [name, entry] : m_keys)
        if (entry && entry->tree) names.push_back(name);
    return names;
}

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

void SortManager::ReadEntries(std::istream& in) {
    m_keys.clear();
    for (;;) {
        auto entry = std::make_unique<SortKeyEntry>();
        if (!entry->Read(in)) break;
        Log(4) << m_keys.size() << ": " << entry->name << std::endl;
        std::string name = entry->name;
        m_keys[name] = std::move(entry);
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
    m_changed = false;
}

void SortManager::Serialize(bool loading) {
    const std::string login = m_owner ? m_owner->CurrentLogin() : std::string();
    if (login.empty()) return;
    if (loading)
        Load(login);
    else
        Save(login);
}
