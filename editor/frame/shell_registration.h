#pragma once
// The ".dck" document type in the user's data folder: a desktop entry that
// opens a deck with the editor, and its shared-mime-info type. Written at
// every start; a file already as it should be is left alone.
#include <cstddef>
#include <string>

// The data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string UserDataFolder();
// False (logged) when a file cannot be written.
bool RegisterDeckDocumentType(const std::string& programPath);
// The longest login name the log-on edits take.
inline constexpr std::size_t kMaxLoginLength = 16;
// Whether the first word of the command line is a file the desktop asked
// to open rather than a login: a word no login name can be.
bool IsShellFileArgument(const std::string& word);
