/*
 * Puts a desktop entry and a shared-mime-info package into the user's data folder, so that the
 * desktop can start the editor on a deck file, and tells such a start from one that carries a
 * login name. RegisterDeckDocumentType builds both texts and hands each to WriteIfChanged, which
 * replaces a file only when its contents differ.
 */
#include "editor/frame/shell_registration.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/decks/deck_doc.h"
#include "foundation/logstream.h"
#include "foundation/name_tables.h"
#include "platform/deck_file_type.h"

namespace fs = std::filesystem;

namespace {

// Written next to the target and renamed into place: a reader never sees
// half a file.
bool WriteIfChanged(const fs::path& path, const std::string& text) {
    {
        // Binary mode keeps the comparison byte for byte. A missing file leaves the stream failed,
        // so the code goes on to write it.
        std::ifstream in(path, std::ios::binary);
        std::stringstream old;
        old << in.rdbuf();
        if (in && old.str() == text) return true;
    }
    // The error is not looked at here: without the folder, opening the temporary file fails next
    // and is reported there.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings a full disk to light before the rename, while the old file is still
        // whole.
        if (!out.flush()) {
            LogLine(2, "Shell registration: cannot write " + temp.string());
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        LogLine(2, "Shell registration: cannot write " + path.string());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

std::string UserDataFolder() {
    // A relative or empty value is passed over. With HOME unset or empty as well, the result is
    // "/tmp/.local/share".
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

bool RegisterDeckDocumentType(const std::string& programPath) {
    const fs::path data = UserDataFolder();
    const std::string mime = qvplatform::kDeckMimeType;
    const std::string comment = qvplatform::kDeckTypeComment;
    const std::string desktop = "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Quillmark\n"
                                "Comment=" +
                                comment +
                                "\n"
                                "Exec=\"" +
                                programPath +
                                "\" %f\n"
                                "MimeType=" +
                                mime +
                                ";\n"
                                "Terminal=false\n"
                                "NoDisplay=true\n";
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        mime +
        "\">\n"
        "    <comment>" +
        comment +
        "</comment>\n"
        "    <glob pattern=\"*." +
        qvplatform::kDeckSuffix +
        "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    // Both writes run before the results are joined, so a failure of the first does not skip the
    // second.
    const bool a = WriteIfChanged(data / "applications" / "Ombrek.Quorvel.Deck.desktop", desktop);
    const bool b = WriteIfChanged(data / "mime" / "packages" / "Ombrek.Quorvel.Deck.xml", package);
    return a && b;
}

bool IsShellFileArgument(const std::string& word) {
    // The client hands over a login name, which holds none of the
    // characters the log-on edits refuse and at most 16 characters; the
    // desktop hands over a file's path.
    if (word.empty()) return false;
    // Sixteen characters can still be a login, seventeen cannot. A shorter word counts as a file
    // only if it holds a refused character.
    return word.size() > kMaxLoginLength ||
           word.find_first_of(RefusedLogonChars()) != std::string::npos;
}
