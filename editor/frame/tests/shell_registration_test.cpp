/*
 * Registers the deck document type into a fresh data folder, chosen through XDG_DATA_HOME, and
 * checks the desktop entry and MIME package written there. Registering again with another program
 * path must replace the entry.
 */
#include "editor/frame/shell_registration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "testsupport/test_dirs.h"

namespace {

std::string Text(const std::filesystem::path& p) {
    // A file that cannot be opened gives an empty string, so the searches below fail instead of
    // the read.
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ShellRegistration, TheDeckTypeAndItsProgramAreWrittenInTheDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, since the pointer from getenv may not survive setenv.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    const auto data = qvtest::FreshDir("data");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_TRUE(RegisterDeckDocumentType("/opt/q/bin/quillmark"));
    const std::string desktop = Text(data / "applications" / "Ombrek.Quorvel.Deck.desktop");
    const std::string mime = Text(data / "mime" / "packages" / "Ombrek.Quorvel.Deck.xml");
    // A second start with another install place rewrites the entry.
    EXPECT_TRUE(RegisterDeckDocumentType("/usr/bin/quillmark"));
    const std::string again = Text(data / "applications" / "Ombrek.Quorvel.Deck.desktop");
    // The files are already in strings, so the variable is restored before the checks; one that
    // was unset is removed, not left empty.
    if (saved)
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_NE(desktop.find("Exec=\"/opt/q/bin/quillmark\" %f\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("MimeType=application/x-ombrek-quorvel-deck;"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.dck\"/>"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<comment>Ombrek Quorvel Deck</comment>"), std::string::npos);
    EXPECT_NE(again.find("Exec=\"/usr/bin/quillmark\" %f\n"), std::string::npos);
    EXPECT_FALSE(
        std::filesystem::exists(data / "applications" / "Ombrek.Quorvel.Deck.desktop.new"));
}

} // namespace
