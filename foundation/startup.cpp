/*
 * Brings the program up and down and holds small helpers for names, texts and billboards.
 * ClientInit runs LibraryInit, whose steps build on each other: module path, start-up log, version
 * block, folders, real log, dictionary, screen check. A step that returns false ends the start,
 * and nothing done before it is undone. Parts that live elsewhere plug in through the functions in
 * StartupServices; an unset one is skipped or replaced by a default, so they must be set before
 * ClientInit to count.
 */
#include "foundation/startup.h"

#include <memory>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "foundation/text_helpers.h"
#include "foundation/version_info.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"

SStartupServices& StartupServices() {
    static SStartupServices services;
    return services;
}

namespace {
bool DefaultOpenWebPage(const std::string& page);
}

// The page is named without folder or extension: the default turns "HelpResizeMonitor" into
// "HelpResizeMonitor.htm" and looks for it among the help files.
bool OpenWebPage(const std::string& page) {
    auto& f = StartupServices().openWebPage;
    return f ? f(page) : DefaultOpenWebPage(page);
}

namespace {

bool DefaultOpenWebPage(const std::string& page) {
    std::string path = FindFile(kDirHelp, page + ".htm");
    if (path.empty()) {
        Log(2) << "OpenWebPage(" << page << "): no such page in " << GetDir(kDirHelp, 2)
               << std::endl;
        return false;
    }
    return qvplatform::ShellOpen(path);
}

// Opens a log file; a folder that cannot take it gives way to the user's
// own folder, never a system one.
bool OpenLog(const std::string& prefix, const std::string& folder) {
    // The user's folder is tried only after this fails. LibraryInit ignores the final result, so a
    // log that cannot be opened does not stop the start.
    if (SetFileName(prefix, folder, "")) return true;
    std::string fallback = WindowsFolder() + "/Logs";
    MkDirPath(fallback);
    return SetFileName(prefix, fallback, "");
}

} // namespace

SScreenSize GetDesignScreenSize() {
    return {800, 600};
}

bool CheckScreenSize(int width, int height) {
    SScreenSize screen = GetScreenSize();
    // Two zeros mean that the size could not be found out, which must not keep the program from
    // starting.
    if (screen.cx == 0 && screen.cy == 0) {
        Log(5) << "Screen size unknown; not checked" << std::endl;
        return true;
    }
    bool tooSmall = screen.cy < height || (screen.cy == height && screen.cx < width);
    if (!tooSmall) return true;
    int answer = 0;
    {
        // The inner block matters: the box appears when squawk is destroyed at the closing brace,
        // so answer holds the user's choice only after it.
        KZ::SSquawkLogSentry squawk(0, MB_YESNO | MB_ICONEXCLAMATION);
        squawk << "Error: Screen resolution too low, currently " << screen.cx << "x" << screen.cy
               << ", " << GetProductName() << " requires " << width << "x" << height
               << ". Would you like to see instructions on changing your display settings?"
               << ResultTo(&answer);
    }
    if (answer == IDYES) OpenWebPage("HelpResizeMonitor");
    // Reading the instructions does not change the outcome: the screen is still too small, and
    // LibraryInit stops on this false.
    return false;
}

bool LibraryInit(const std::string& appName, FolderSetupFunction folderSetup,
                 DesignSizeFunction designSize) {
    // 1. (No COM here.) 2. The program's own path.
    InitModulePath();
    // 3, 4, 5. The start-up log, everything up to level 7.
    // An installed program's folder is not its own to write in.
    std::string initFolder = DirectoryOfNoSeparator(GetModuleDir());
    if (!InstalledDataDir(GetModuleDir()).empty()) {
        initFolder = WindowsFolder() + "/Logs";
        MkDirPath(initFolder);
    }
    // This log covers the steps before the folders are known; the real log takes over once GetDir
    // can name its folder.
    OpenLog("Init-" + appName, initFolder);
    LogStream().SetThreshold(7);
    Log(5) << " Initializing " << appName << " in " << GetModuleDir() << std::endl;
    // 6, 7. The version block.
    if (!ReadVersionInfo()) return false;
    Log(5) << " Version " << GetFileVersion() << " (" << GetPrivateBuild() << ")" << std::endl;
    // 8. Folders and the home folder.
    if (!(folderSetup ? folderSetup(nullptr) : LibraryFolderSetup(nullptr))) return false;
    // 9. The server host pool.
    if (auto& pool = StartupServices().initServerHostPool; pool && !pool()) return false;
    // 10, 11, 12. The real log and its level.
    OpenLog(appName, GetDir(kDirLogs, 2));
    // The start-up log's level 7 ends here. Without a setting the level is 5, which still lets
    // through the XML library's lines, as TheXQLogSink writes them at level 5.
    LogStream().SetThreshold(SRegistry(nullptr, "Debug").Query("LogLevel", 5));
    Log(5) << "---------"
           << " Launching " << GetFileDescription() << " " << GetFileVersion() << " ("
           << GetPrivateBuild() << ") "
           << "---------" << std::endl;
    // 13. The XML library's lines go to the log.
    SetLogSink(&TheXQLogSink());
    // 14. The message dictionary.
    if (!LoadMessageDictionary()) return false;
    // 15. The screen against the design size.
    if (designSize) {
        SScreenSize size = designSize();
        auto& check = StartupServices().checkScreenSize;
        // An installed check replaces CheckScreenSize altogether, its question to the user
        // included.
        if (!(check ? check(size.cx, size.cy) : CheckScreenSize(size.cx, size.cy))) return false;
    }
    // 16. Sockets need no set-up on this system. 17. The taskbar entry.
    InitTaskbarList();
    return true;
}

// Takes back the last steps of LibraryInit. With no sink set, later lines of the XML library are
// dropped rather than logged.
void LibraryExit() {
    ReleaseTaskbarList();
    SetLogSink(nullptr);
}

bool ClientInit() {
    if (!LibraryInit("Lobby", &ClientFolderSetup, &GetDesignScreenSize)) return false;
    SStartupServices& s = StartupServices();
    // The switches are reset before the settings are parsed below, so the parsed values are not
    // wiped out again.
    if (s.resetCardSetSwitches) s.resetCardSetSwitches();
    if (s.loadHouseImages) s.loadHouseImages();
    ShowTestMessage("__test");
    // Only an installation that runs from a product folder reads the card
    // sets from the settings.
    if (GetProductRoot().empty()) return true;
    std::string text = SRegistry(nullptr, "Config").QueryString("CardSets", "");
    // The parser returns the index of the first character it cannot take, or -1 when all is well;
    // having no parser counts as well. A result of 3 is shown as "index 3", and the start goes on
    // regardless.
    int error = s.parseCardSetSwitches ? s.parseCardSetSwitches(text) : -1;
    if (error != -1) {
        ShowTitledBox("Unexpected character at index " + std::to_string(error) +
                          "\r\nin registry string " + "Config" + "/" + "CardSets" + " = " + "\"" +
                          text + "\"" + ".",
                      "Registry Error", MB_ICONEXCLAMATION);
    }
    return true;
}

// Runs in the reverse order of ClientInit: the images go first, while the library is still up.
void ClientExit() {
    if (auto& release = StartupServices().releaseHouseImages) release();
    LibraryExit();
}

// The box appears only if the dictionary has a text for the id, so it must be loaded first. The id
// itself serves as the title.
bool ShowTestMessage(const std::string& id) {
    std::string text = LookupMessage(id);
    if (text.empty()) return false;
    ShowTitledBox(text, id, MB_ICONEXCLAMATION);
    return true;
}

// The argument is both input and output: it becomes the path found on success and keeps the
// caller's name on failure.
bool FindTrainerScenario(std::string& name) {
    if (name.empty()) return false;
    std::string path = FindAppFile(kDirMaps, name, "CantFindTrainerScenario");
    if (path.empty()) return false;
    name = path;
    return true;
}

std::string ExeNameSuffix() {
    // The programs are named in lower case here ("quorvel"), so the product
    // name is matched without regard to case.
    std::string base = GetModuleBaseName();
    const std::string& product = GetProductName();
    // The length test keeps base[i] in range below. With product "Abc", the base name "abcTest"
    // gives "Test", while "ab" and "xyzTest" give an empty suffix.
    if (product.empty() || base.size() < product.size()) return {};
    for (std::size_t i = 0; i < product.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(base[i])) !=
            std::tolower(static_cast<unsigned char>(product[i])))
            return {};
    return base.substr(product.size());
}

// Carries this program's suffix over to another one: with the suffix "Test", base "tool" and
// extension ".dat" give "toolTest.dat".
std::string ExeSiblingName(const std::string& base, const std::string& extension) {
    return base + ExeNameSuffix() + extension;
}

std::string EditorExePath() {
    // Nothing is put between folder and name, so GetModuleDir has to end with a separator.
    return GetModuleDir() + ExeSiblingName("quillmark", "");
}

bool PlaySoundFile(const std::string& name) {
    auto& play = StartupServices().playSoundFile;
    return play ? play(PathInModuleDir(name)) : false;
}

// Lines are joined with nothing between them: "ab", "cd", an empty line and "ef" give "abcd" and
// "ef". Several empty lines in a row add no empty paragraph. The paragraphs are appended to out,
// and the count returned includes what it held before.
int ReadParagraphs(std::istream& in, std::vector<std::string>& out) {
    std::string acc, line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            if (!acc.empty()) out.push_back(std::move(acc));
            // A moved-from string has an unspecified value, so it is emptied before the next
            // paragraph.
            acc.clear();
        } else {
            acc += line;
        }
    }
    // The last paragraph need not be followed by an empty line.
    if (!acc.empty()) out.push_back(std::move(acc));
    return static_cast<int>(out.size());
}

std::string SingularOf(const std::string& word) {
    auto endsWith = [&](const char* s) {
        std::string suffix = s;
        return word.size() > suffix.size() &&
               word.compare(word.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // "ies" has to be tested before "s": "Allies" becomes "Ally", where the plain rule would give
    // "Allie". "Cacti" becomes "Cactus". A suffix must be shorter than the word, so "s" alone
    // stays as it is.
    if (endsWith("ies")) return word.substr(0, word.size() - 3) + "y";
    if (endsWith("s")) return word.substr(0, word.size() - 1);
    if (endsWith("i")) return word.substr(0, word.size() - 1) + "us";
    return word;
}

int MinDeckSize() {
    return 30;
}
int MaxCardCopies() {
    return 4;
}

namespace XQ {

IParseBillboard::~IParseBillboard() = default;

void JBillboard::PostTo(IParseBillboard& parser, const std::string& title,
                        const std::vector<std::pair<std::string, std::string>>& lines) {
    // The title takes the key's place with an empty value. An empty title is left out, but the
    // lines are posted even when their texts are empty.
    if (!title.empty()) parser.ShowBillboardLine(title, "");
    for (const auto& [key, value] : lines) parser.ShowBillboardLine(key, value);
}

bool JBillboard::IsShown(char letter) {
    if (letter == 0) return false;
    // The setting lists the letters to hide: "ab" hides a and b and leaves c shown. It is queried
    // on each call.
    std::string hidden = SRegistry(nullptr, "Debug", 2).QueryString("ShowBillboard", "");
    return hidden.find(letter) == std::string::npos;
}

void JBillboard::ShowErrorBillboard(IParseBillboard& parser, const std::string& text) {
    parser.ShowBillboardLine("Error", text);
}

void JBillboard::EchoConsumed(IParseBillboard& parser, const std::string& readSoFar) {
    parser.ShowBillboardLine(readSoFar, "");
}

void JBillboard::PostHelpLine(IParseBillboard& parser, const std::string& word,
                              const std::string& argument, const std::string& help) {
    // The tab ends the key column, and the space before the argument stays even when the argument
    // is empty.
    parser.ShowBillboardLine(word + " " + argument + "\t", help);
}

} // namespace XQ
