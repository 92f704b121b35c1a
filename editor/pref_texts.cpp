/*
 * Keeps one process-wide table of named texts, filled from an XML file at start-up and written
 * back at exit. Loading merges the file's entries over what the table holds, a lookup adds a
 * missing key with its fallback, and saving writes whatever the table then contains. The load has
 * to run before lookups whose stored value matters, because until then they get their fallback.
 */
#include "editor/pref_texts.h"

#include <filesystem>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "foundation/xmlx.h"

namespace {
const char* const kFileName = "Quillmark.xml";
} // namespace

std::map<std::string, std::string>& PreferenceTexts() {
    static std::map<std::string, std::string> texts;
    return texts;
}

std::string PreferenceTextsPath() {
    return GetDir(kDirDecks, 2) + "/" + kFileName;
}

void LoadPreferenceTexts() {
    const std::string path = PreferenceTextsPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // A first start: the file is written at exit with the defaults used.
        LogLine(4, "Preferences: no " + path + " yet; the defaults are used.");
        return;
    }
    // Read into a local map first, so a load_error part-way through leaves the shared table
    // untouched.
    std::map<std::string, std::string> read;
    try {
        const int n = xmlx::LoadXmlMap(path, "/Preferences/text", "label", read);
        Log(5) << "Dictionary: Loaded " << n << " entries from file " << path << "." << std::endl;
    } catch (const xmlx::load_error& e) {
        KZ::SSquawkLogSentry(1, MB_OK)
            << "Error: " << e.what() << ": Couldn't load dictionary file " << path << "."
            << "\r\n"
            << "You may need to install MSXML.";
        return;
    }
    for (auto& [key, text] : read) PreferenceTexts().insert_or_assign(key, std::move(text));
}

bool SavePreferenceTexts() {
    const std::string path = PreferenceTextsPath();
    try {
        const int n = xmlx::SaveXmlMap(path, "Preferences", "text", "label", PreferenceTexts());
        Log(5) << "Dictionary: Wrote " << n << " entries to file " << path << "." << std::endl;
        return true;
    } catch (const xmlx::save_error& e) {
        KZ::SSquawkLogSentry(1, MB_OK)
            << "Error: " << e.what() << ": Couldn't save Preferences file " << path << ".";
        return false;
    }
}

std::string GetPreferenceText(const std::string& key, const std::string& fallback) {
    // try_emplace leaves an existing entry alone, so the first fallback sticks: an unset key asked
    // for with "1" and later with "2" gives "1" both times.
    auto [it, made] = PreferenceTexts().try_emplace(key, fallback);
    return it->second;
}

void SetPreferenceText(const std::string& key, const std::string& text) {
    PreferenceTexts().insert_or_assign(key, text);
}
