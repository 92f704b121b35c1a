#pragma once
// The start-up and shut-down sequence shared by both programs, the
// client's layer over it, and a few small functions that live with it.
//
// What later subsystems supply (the server host pool, the house pictures,
// the card-set switches, web pages, sound) is reached through
// StartupServices(); a program fills it before ClientInit, and what it
// leaves empty has a neutral default.
#include <functional>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/system_helpers.h"

namespace XQ {
class RDirValid;
}

struct SStartupServices {
    // Default server addresses; false ends the start-up. Default: true.
    std::function<bool()> initServerHostPool;
    // House pictures of the deck dialogs: loaded / released count. Default: 0.
    std::function<int()> loadHouseImages;
    std::function<int()> releaseHouseImages;
    // The card-set switches. Defaults: nothing / -1 (text accepted).
    std::function<void()> resetCardSetSwitches;
    std::function<int(const std::string&)> parseCardSetSwitches;
    // Opens a help page by name. Default: "<name>.htm" of the Help folder
    // with the desktop's opener.
    std::function<bool(const std::string&)> openWebPage;
    // Checks the screen against a design size. Default: CheckScreenSize.
    std::function<bool(int, int)> checkScreenSize;
    // Plays a wave file to its end. Default: none (nothing plays).
    std::function<bool(const std::string&)> playSoundFile;
};
SStartupServices& StartupServices();
// Opens a help page by name through the services.
bool OpenWebPage(const std::string& page);

using FolderSetupFunction = bool (*)(XQ::RDirValid* validator);
using DesignSizeFunction = SScreenSize (*)();

// Start-up: module path, start-up log, version, folders, server host pool,
// real log and its level, log sink, dictionary, screen check, sockets.
// False as soon as a step fails (nothing is undone; LibraryExit is safe).
bool LibraryInit(const std::string& appName, FolderSetupFunction folderSetup,
                 DesignSizeFunction designSize);
void LibraryExit();
// The client's: LibraryInit("Lobby", ClientFolderSetup, GetDesignScreenSize)
// and the card-set switches.
bool ClientInit();
void ClientExit();

// 800 x 600.
SScreenSize GetDesignScreenSize();
// False (after a yes/no squawk that can open the help page
// "HelpResizeMonitor") when the primary screen is smaller than the size;
// true when it is as large or unknown.
bool CheckScreenSize(int width, int height);

// Shows the dictionary text of `id` in a box titled `id`; false when the
// dictionary has no text for it.
bool ShowTestMessage(const std::string& id);
// Replaces `name` by the full path of the tutorial map in the maps folder;
// false (after a squawk) when it is not there.
bool FindTrainerScenario(std::string& name);
// The deck editor next to this program (same name suffix).
std::string EditorExePath();
std::string ExeNameSuffix();
std::string ExeSiblingName(const std::string& base, const std::string& extension);
// Plays a sound file named relative to the program's folder, through the
// start-up services' player; false when none is installed.
bool PlaySoundFile(const std::string& name);

// Paragraphs of a text: lines joined without separator, ended by empty
// lines. Answers the number of texts in `out` afterwards.
int ReadParagraphs(std::istream& in, std::vector<std::string>& out);
// "Harpies" -> "Harpy", "Cacti" -> "Cactus", "Ogre" stays.
std::string SingularOf(const std::string& word);
int MinDeckSize();
int MaxCardCopies();

namespace XQ {

// Receives a billboard's lines (title or key, text), and the request to
// list the typed commands ("#?").
class IParseBillboard {
public:
    virtual ~IParseBillboard();
    virtual void ShowBillboardLine(const std::string& title, const std::string& text) = 0;
    virtual void ListTestCommands() = 0;
};

struct JBillboard {
    // (title, "") first when the title is not empty, then each pair in order.
    static void PostTo(IParseBillboard& parser, const std::string& title,
                       const std::vector<std::pair<std::string, std::string>>& lines);
    // Whether the board of that letter is listed: never for letter 0, else
    // unless the Debug text ShowBillboard holds the letter.
    static bool IsShown(char letter);
    // The line ("Error", text).
    static void ShowErrorBillboard(IParseBillboard& parser, const std::string& text);
    // The line (what was read of the typed line so far, "").
    static void EchoConsumed(IParseBillboard& parser, const std::string& readSoFar);
    // A command's help line (word " " argument TAB, help text).
    static void PostHelpLine(IParseBillboard& parser, const std::string& word,
                             const std::string& argument, const std::string& help);
};

} // namespace XQ
