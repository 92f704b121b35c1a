/*
 * Fills a map from message id to text out of an XML file or a line-based file, hands the texts out
 * by id and writes the map back as XML. Load finds the file, picks the format by the extension of
 * the name, and leaves the parsing to ReadLines or to the xmlx loader. Both work on the same
 * m_map, which Lookup and Save read. The free functions share one process-wide dictionary, so
 * LookupMessage gives empty texts until something has filled it.
 */
#include "foundation/message_dictionary.h"

#include <unistd.h>

#include <cctype>
#include <fstream>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "foundation/text_helpers.h"
#include "foundation/version_info.h"
#include "foundation/xmlx.h"

namespace {

// ".xml" or a leading part of it (the empty extension too), in any case.
bool IsXmlExtension(const std::string& ext) {
    static const std::string xml = ".xml";
    // A shorter text passes, so Load treats an empty extension as XML; ".txt" fails at its second
    // character.
    if (ext.size() > xml.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(ext[i])) != xml[i]) return false;
    return true;
}

} // namespace

void MessageDictionary::ReadLines(std::istream& in) {
    std::string id, message, line;
    int lineNumber = 0;
    // Ends the current entry. A repeated id replaces the earlier text, an id without message lines
    // gets an empty text, and clearing id leaves the lines that follow unowned until the next
    // ".text".
    auto store = [&] {
        if (!id.empty()) m_map[id] = message;
        id.clear();
        message.clear();
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // Load opens the file in binary mode, so a CRLF file still has its '\r' here; left on, it
        // would keep a blank line from counting as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // This holds inside a multi-line message too, which therefore can't contain blank lines or
        // lines beginning with "//".
        if (line.empty() || line.compare(0, 2, "//") == 0) continue;
        if (line.compare(0, 5, ".text") == 0) {
            store();
            std::size_t p = line.find_first_not_of(" \t", 5);
            if (p == std::string::npos) continue;
            std::size_t e = line.find_first_of(" \t", p);
            id = line.substr(p, e == std::string::npos ? std::string::npos : e - p);
            if (e == std::string::npos) continue;
            std::size_t rest = line.find_first_not_of(" \t", e);
            if (rest != std::string::npos) {
                // Text on the ".text" line completes the entry at once: ".text A Hello" stores
                // "Hello" under "A", and a plain line after it is logged as unowned.
                message = line.substr(rest);
                store();
            }
            continue;
        }
        if (!id.empty()) {
            if (!message.empty()) message += "\r\n";
            message += line;
        } else {
            Log(5) << "Dictionary error: unowned line @ " << lineNumber << " ignored: " << line
                   << std::endl;
        }
    }
    // The last multi-line entry has no ".text" after it to end it.
    store();
}

bool MessageDictionary::Load(int kind, const std::string& name, int mode) {
    std::string path = FindFile(kind, name);
    if (path.empty()) {
        std::string text = "Error: Can't find dictionary file " + name + "!";
        if (mode == 2)
            LogLine(1, text);
        else if (mode == 3)
            KZ::SSquawkLogSentry(1, MB_OK) << text;
        // The mode governs only this missing-file report; the failures below squawk whatever it
        // is.
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        KZ::SSquawkLogSentry(1, MB_OK)
            << "Error: Can't open dictionary file for reading: " << path << "!";
        return false;
    }
    if (!IsXmlExtension(ExtensionOf(name))) {
        ReadLines(in);
        return true;
    }
    in.close();
    try {
        int n = xmlx::LoadXmlMap(path, "//text", "label", m_map);
        Log(5) << "Dictionary: Loaded " << n << " entries from file " << path << "." << std::endl;
        return true;
    } catch (const xmlx::load_error& e) {
        KZ::SSquawkLogSentry(1, MB_OK)
            << "Error: " << e.what() << ": Couldn't load dictionary file " << path << "."
            << "\r\n"
            << "You may need to reinstall the program.";
        return false;
    }
}

bool MessageDictionary::Save(int kind, const std::string& name, const std::string& root,
                             const std::string& element, const std::string& attribute) {
    std::string path = FindFile(kind, name);
    if (!path.empty()) {
        // The old file is replaced only once the new one is written; a
        // folder that refuses the replacement is reported before anything.
        std::string dir = DirectoryOfNoSeparator(path);
        // Tests the folder, not the file, because replacing a file needs write permission on its
        // folder.
        if (::access(dir.c_str(), W_OK) != 0) {
            KZ::SSquawkLogSentry(1, MB_OK)
                << "Error: Can't overwrite " << root << " file " << path << "!";
            return false;
        }
    } else {
        path = GetDir(kind, 2) + "/" + name;
    }
    try {
        int n = xmlx::SaveXmlMap(path, root, element, attribute, m_map);
        Log(5) << "Dictionary: Wrote " << n << " entries to file " << path << "." << std::endl;
        return true;
    } catch (const xmlx::save_error& e) {
        KZ::SSquawkLogSentry(1, MB_OK)
            << "Error: " << e.what() << ": Couldn't save " << root << " file " << path << ".";
        return false;
    }
}

std::string MessageDictionary::Lookup(const std::string& id) const {
    auto it = m_map.find(id);
    // Uses find because operator[] would insert the missing id. An unknown id and one stored with
    // an empty text look the same to the caller.
    return it == m_map.end() ? std::string() : it->second;
}

MessageDictionary& TheMessageDictionary() {
    static MessageDictionary dictionary;
    return dictionary;
}

std::string LookupMessage(const std::string& id) {
    return TheMessageDictionary().Lookup(id);
}

bool LoadMessageDictionary() {
    return TheMessageDictionary().Load(kDirCache, GetProductName() + " Messages.xml", 3);
}
