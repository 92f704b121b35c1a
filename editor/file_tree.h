#pragma once
// Two-level catalogues of files below one folder: files grouped by a key
// taken from the file's title and told apart by a name taken from the
// folders that hold them. The menu variant numbers its entries so that each
// can be offered as a menu item with a stable command id. The editor keeps
// one: the filter-bar skins.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace KZ {

struct SFileData {
    virtual ~SFileData() = default;
    std::string path;
    std::string displayName; // empty unless a post-processor sets it
};

struct SMenuData : SFileData {
    int sequence = 0; // from 1; fixes the menu command id
};

// Runs over each key's entries after a refresh.
class IFileTreePost {
public:
    virtual ~IFileTreePost() = default;
    virtual void Begin() = 0;
    virtual int Add(const std::string& name, SFileData& entry) = 0;
    virtual int Finish() = 0;
};

// Gives an entry whose name carries a version mark ("(v" to the next ")")
// the name without it, when no other entry of the key shares that name.
class CElideVersion : public IFileTreePost {
public:
    void Begin() override { m_names.clear(); }
    int Add(const std::string& name, SFileData& entry) override;
    int Finish() override;

private:
    std::map<std::string, std::vector<std::pair<std::string, SFileData*>>> m_names;
};

class CFileTreeManager {
public:
    using KeyFunction = std::function<std::string(const std::string& title)>;
    using NameFunction = std::function<std::string(const std::string& path)>;
    using Names = std::map<std::string, std::unique_ptr<SFileData>>;
    using Tree = std::map<std::string, Names>;

    CFileTreeManager(int folder, std::string subfolder, std::string pattern, KeyFunction key,
                     NameFunction name, IFileTreePost* post);
    virtual ~CFileTreeManager();
    CFileTreeManager(const CFileTreeManager&) = delete;
    CFileTreeManager& operator=(const CFileTreeManager&) = delete;

    virtual std::unique_ptr<SFileData> NewFileData(const std::string& path);
    virtual void Clear();

    // Catalogues one file; true when its slot was empty.
    bool Add(const std::string& path);
    SFileData* Find(const std::string& key, const std::string& name) const;
    // Drops the entries whose files are gone, scans the disk, runs the
    // post-processor; answers (removed, added).
    std::pair<int, int> Refresh();

    const Tree& GetTree() const { return m_tree; }
    // Folders to scan instead of the folder table's two locations (tests,
    // tools); empty goes back to the table.
    void SetRoots(std::vector<std::string> roots) { m_roots = std::move(roots); }

private:
    std::vector<std::string> TopFolders() const;
    int Scan(const std::string& dir, int depth);

    int m_folder;
    std::string m_subfolder;
    std::string m_pattern;
    KeyFunction m_key;
    NameFunction m_name;
    IFileTreePost* m_post;
    Tree m_tree;
    std::vector<std::string> m_roots;
};

// A menu item of the catalogue: command id and text.
struct SMenuItem {
    int id = 0;
    std::string text;
};

class CMenuTreeManager : public CFileTreeManager {
public:
    CMenuTreeManager(int folder, std::string subfolder, std::string pattern, KeyFunction key,
                     NameFunction name, IFileTreePost* post, int firstCommand);
    ~CMenuTreeManager() override;

    std::unique_ptr<SFileData> NewFileData(const std::string& path) override;
    void Clear() override;

    // One item per entry of the key, in name order: id = sequence + first
    // command, text = display name, else the name. Answers the count.
    int AppendMenuItems(const std::string& key, std::vector<SMenuItem>& menu) const;
    // The name of the key's entry with this command id; "" when none.
    std::string NameForCommand(const std::string& key, int command) const;
    int FirstCommand() const { return m_firstCommand; }

private:
    int m_firstCommand;
    int m_counter = 0;
};

// The bar-kind key of a title: the part before the last "_", back to the
// "_" before it or to the start ("house_2" and "default_house_2": "house").
std::string SkinKeyOfTitle(const std::string& title);
// The folder two levels up, a blank and the folder holding the file.
std::string SkinNameOfPath(const std::string& path);

// The filter-bar skins: "*.nia" below "filterbars" of the images folder,
// command ids from 20000. Made on first use, lives until exit.
CMenuTreeManager& SkinsCatalogue();

} // namespace KZ
