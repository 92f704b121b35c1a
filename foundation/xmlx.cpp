/*
 * Reads and writes XML files as key-to-text maps and lists of texts, using pugixml. The program's
 * strings are CP1252 and the documents hold UTF-8, so text is converted wherever it crosses
 * between them. Loading parses a file, selects nodes by XPath and extracts their text. Saving
 * builds a document piece by piece and then swaps it in for the old file through a temporary one.
 * A failed parse is logged and gives no document; the map and list functions turn that into a
 * load_error, while write failures throw save_error.
 */
#include "foundation/xmlx.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "foundation/durable_file.h"
#include "foundation/squawk.h"
#include "platform/cp1252.h"

namespace xmlx {
namespace {

std::string In(const std::string& cp1252) {
    return qvplatform::Cp1252ToUtf8(cp1252);
}
std::string Out(const char* utf8) {
    // A null pointer counts as empty text.
    return qvplatform::Utf8ToCp1252(utf8 ? utf8 : "");
}

unsigned ParseOptions(int preserveWhitespace) {
    // By default pugixml drops text made up of white space alone. Just the value 1 keeps it; any
    // other number behaves like 0.
    return pugi::parse_default | (preserveWhitespace == 1 ? pugi::parse_ws_pcdata : 0u);
}

// Walks depth first in document order and skips comments. An element holding x, then a child
// element holding y, then z gives "xyz".
void CollectText(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            CollectText(child, out);
    }
}

// The node's text as it lies in the document when it is one run of text
// (or none, ""); null when it must be collected from several children. Few
// calls into the parser's library: this runs for every entry of a map.
const char* SingleText(const pugi::xml_node& node) {
    const pugi::xml_node first = node.first_child();
    // More than one child means the text may be in pieces, so the caller has to collect it.
    if (first.next_sibling()) return nullptr;
    // No child, or one: its text when it is text; an element's is
    // collected.
    const char* only = node.child_value();
    // An empty result is trusted only when there is no child at all. With a child present, it may
    // be an element whose text lies deeper, so null sends the caller to CollectText. The returned
    // pointer belongs to the document.
    return *only || !first ? only : nullptr;
}

// The text content of a node written over `out`.
void AssignTextOf(const pugi::xml_node& node, std::string& out) {
    // The test is for null, not for emptiness: an empty text is a valid answer and is assigned as
    // such.
    if (const char* only = SingleText(node)) {
        qvplatform::AssignUtf8AsCp1252(out, only);
        return;
    }
    std::string utf8;
    CollectText(node, utf8);
    qvplatform::AssignUtf8AsCp1252(out, utf8);
}

pugi::xpath_node_set Select(const pugi::xml_document& doc, const std::string& xpath) {
    try {
        return doc.select_nodes(In(xpath).c_str());
    } catch (const pugi::xpath_exception& e) {
        // Turns the parser library's exception into this module's own, so callers need to catch
        // just one kind for a bad load.
        throw load_error(std::string("Bad XPath ") + xpath + ": " + e.what());
    }
}

// The name lies in the target's folder, so the later rename stays within one file system. The
// process id keeps two processes from sharing a file.
std::string TempNameFor(const std::string& path) {
    return path + ".tmp-" + std::to_string(::getpid());
}

} // namespace

std::string TextOf(const pugi::xml_node& node) {
    std::string text;
    AssignTextOf(node, text);
    return text;
}

Document CreateDomDocument() {
    auto doc = std::make_unique<pugi::xml_document>();
    CurrentLogSink().WriteLine("Create Document: ok.");
    return doc;
}

// White space handling is a parsing option, so a new, empty document has nothing to apply it to.
Document NewDocument(int) {
    return CreateDomDocument();
}

Document LoadFileDocument(const std::string& path, int preserveWhitespace) {
    Document doc = NewDocument(preserveWhitespace);
    pugi::xml_parse_result r = doc->load_file(path.c_str(), ParseOptions(preserveWhitespace));
    // A missing file ends here as well as malformed XML; both come back as null after the log
    // line.
    if (!r) {
        CurrentLogSink().WriteLine("XML load of " + path + " failed: " + r.description() +
                                   " at offset " + std::to_string(r.offset));
        return nullptr;
    }
    return doc;
}

Document CreateFileDocument(const std::string& path, int preserveWhitespace) {
    // Prove the folder writable before anything is built, without touching
    // the old file.
    std::string tmp = TempNameFor(path);
    // Creating and removing the temporary file tests the same folder and name that SaveDocument
    // will use, so an unwritable place is reported before the work of building.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw save_error("Can't write " + path + ": " + std::strerror(errno));
    ::close(fd);
    ::unlink(tmp.c_str());
    return NewDocument(preserveWhitespace);
}

void SaveDocument(const pugi::xml_document& doc, const std::string& path) {
    std::ostringstream text;
    // Raw format adds no indentation or line breaks, so the layout is exactly the text nodes put
    // into the document. The flag stops pugixml from adding a declaration of its own; one appended
    // as a node is still written.
    doc.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string tmp = TempNameFor(path);
    {
        // The inner block closes the file before it is synced and renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw save_error("Can't write " + path + ": " + std::strerror(errno));
        out << text.str();
        // Flushing pushes buffered data out now, so a full disk shows up in the check below rather
        // than unnoticed in the destructor.
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            throw save_error("Can't write " + path);
        }
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (!SyncFileToDisk(tmp)) {
        std::remove(tmp.c_str());
        throw save_error("Can't write " + path);
    }
    // The rename replaces the old file in one step, so a reader sees either the old contents or
    // the new. On each failure up to here the old file is untouched.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        // Saved first because std::remove may overwrite errno.
        int err = errno;
        std::remove(tmp.c_str());
        throw save_error("Can't replace " + path + ": " + std::strerror(err));
    }
}

// Adds to the map without clearing it: entries not in the file remain, and for a repeated label
// the last element wins.
int LoadXmlMap(const std::string& path, const std::string& xpath, const std::string& attribute,
               TextMap& map) {
    Document doc = LoadFileDocument(path, 0);
    if (!doc) throw load_error("XEAT: XLD failed");
    pugi::xpath_node_set nodes = Select(*doc, xpath);
    std::string attr = In(attribute);
    // Each label and text is converted straight into the map's strings.
    int count = 0;
    for (const pugi::xpath_node& n : nodes) {
        // Counted before the attribute check, so ignored elements are included: three elements
        // with one lacking the attribute return 3 but set two entries.
        ++count;
        pugi::xml_node node = n.node();
        // An attribute's result of the XPath is an empty node, which has none.
        pugi::xml_attribute a = node.attribute(attr.c_str());
        if (!a) {
            CurrentLogSink().WriteLine("XML map " + path + ": element " + std::to_string(count) +
                                       " has no attribute " + attribute + ", ignored");
            continue;
        }
        // A label is short: made afresh and moved into its entry.
        const std::string_view label = a.value();
        // ASCII bytes are the same in UTF-8 and CP1252, so such a label can be copied as it is.
        std::string key = qvplatform::IsAscii(label) ? std::string(label)
                                                     : qvplatform::Utf8ToCp1252(label);
        // A text that needs no conversion is made in the map's entry itself.
        const char* only = SingleText(node);
        // A string_view must not be made from a null pointer, hence the empty one for text still
        // to be collected.
        const std::string_view text = only ? std::string_view(only) : std::string_view();
        if (only && qvplatform::IsAscii(text)) {
            // try_emplace leaves an existing entry's value alone, so the new text has to be
            // assigned separately in that case.
            auto [entry, made] = map.try_emplace(std::move(key), text);
            if (!made) entry->second.assign(text);
        } else if (only) {
            qvplatform::AssignUtf8AsCp1252(map.try_emplace(std::move(key)).first->second, text);
        } else {
            AssignTextOf(node, map.try_emplace(std::move(key)).first->second);
        }
    }
    return count;
}

int SaveXmlMap(const std::string& path, const std::string& root, const std::string& element,
               const std::string& attribute, const TextMap& map) {
    Document doc = CreateFileDocument(path, 1);
    AppendXmlDeclaration(*doc);
    pugi::xml_node top = AppendRootElement(*doc, root);
    // SaveDocument writes no layout of its own, so each line break and indent is added as text.
    // Entries follow the map's key order, one to a line.
    AppendText(*doc, top, "\n");
    for (const auto& [key, value] : map) {
        AppendText(*doc, top, "  ");
        AppendKeyedElement(*doc, top, element, attribute, key, value);
        AppendText(*doc, top, "\n");
    }
    SaveDocument(*doc, path);
    return static_cast<int>(map.size());
}

int LoadXmlTextLists(const std::string& path, TextLists& lists) {
    // With nothing to look for, the file is not opened, so a missing one raises no error.
    if (lists.empty()) return 0;
    Document doc = LoadFileDocument(path, 0);
    if (!doc) throw load_error("XmlLoadFailed");
    int total = 0;
    // Lists are replaced one after another, so a bad XPath part-way leaves the earlier ones
    // already filled.
    for (auto& [xpath, list] : lists) total += SelectTexts(*doc, xpath, list);
    return total;
}

int SelectTexts(const pugi::xml_document& doc, const std::string& xpath,
                std::vector<std::string>& list) {
    // Selecting before clearing means that a bad XPath throws while the caller's list is still
    // intact.
    pugi::xpath_node_set nodes = Select(doc, xpath);
    list.clear();
    // An XPath can pick attributes as well as nodes. For an attribute the node is empty, and the
    // attribute's value is taken instead.
    for (const pugi::xpath_node& n : nodes)
        list.push_back(n.node() ? TextOf(n.node()) : Out(n.attribute().value()));
    return static_cast<int>(list.size());
}

// Call this before adding the root, because nodes are appended in the order they will be written.
void AppendXmlDeclaration(pugi::xml_document& doc) {
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    if (decl) decl.append_attribute("version") = "1.0";
    // A line break after the declaration, as the files have always had.
    doc.append_child(pugi::node_pcdata).set_value("\n");
}

pugi::xml_node AppendRootElement(pugi::xml_document& doc, const std::string& name) {
    return doc.append_child(In(name).c_str());
}

void AppendText(pugi::xml_document& doc, pugi::xml_node parent, const std::string& text) {
    // With no parent the text goes at the top level of the document. Node objects are light
    // handles, so passing the parent by value still changes the document itself.
    pugi::xml_node where = parent ? parent : static_cast<pugi::xml_node>(doc);
    pugi::xml_node t = where.append_child(pugi::node_pcdata);
    if (t) t.set_value(In(text).c_str());
}

void AppendKeyedElement(pugi::xml_document&, pugi::xml_node parent, const std::string& element,
                        const std::string& attribute, const std::string& key,
                        const std::string& value) {
    pugi::xml_node e = parent.append_child(In(element).c_str());
    // Key and value are set unescaped; pugixml escapes characters such as quotes and ampersands
    // when it saves.
    e.append_attribute(In(attribute).c_str()) = In(key).c_str();
    e.text().set(In(value).c_str());
}

} // namespace xmlx
