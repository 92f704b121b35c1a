#pragma once
// The XML wrapper of both programs, over pugixml: loading and saving files,
// XPath selections, and the id-to-text maps and text lists the programs
// keep in small XML files. Texts are Windows-1252 inside and UTF-8 in the
// files. Saving writes a temporary file and renames it over the old one, so
// a failed save never loses the old file.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace xmlx {

class load_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class save_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Document = std::unique_ptr<pugi::xml_document>;
using TextMap = std::map<std::string, std::string>;
using TextLists = std::map<std::string, std::vector<std::string>>;

// A new document; writes "Create Document: ok." to the current log sink.
Document CreateDomDocument();
// A new document; whitespace-only text is kept when `preserveWhitespace`
// is 1.
Document NewDocument(int preserveWhitespace);
// The loaded file, or none when it is missing or not well-formed (the
// reason goes to the log sink).
Document LoadFileDocument(const std::string& path, int preserveWhitespace);
// A new, empty document for a file about to be written; throws save_error
// at once when the file's folder cannot be written.
Document CreateFileDocument(const std::string& path, int preserveWhitespace);
// Writes the document (temporary file, then rename); throws save_error.
void SaveDocument(const pugi::xml_document& doc, const std::string& path);

// map[attribute of node] = text of node, for each node of the XPath in
// document order; answers the number of nodes selected. A node without the
// attribute is skipped (and logged). Throws load_error for a missing or
// malformed file or a bad XPath.
int LoadXmlMap(const std::string& path, const std::string& xpath, const std::string& attribute,
               TextMap& map);
// Declaration, root element, one indented element per entry in key order.
// Answers the number of entries; throws save_error.
int SaveXmlMap(const std::string& path, const std::string& root, const std::string& element,
               const std::string& attribute, const TextMap& map);
// Fills each list with the texts of its XPath (a list whose XPath yields
// nodes loses its old content). No lists: the file is not read.
int LoadXmlTextLists(const std::string& path, TextLists& lists);
int SelectTexts(const pugi::xml_document& doc, const std::string& xpath,
                std::vector<std::string>& list);

void AppendXmlDeclaration(pugi::xml_document& doc);
pugi::xml_node AppendRootElement(pugi::xml_document& doc, const std::string& name);
// Appends a text node to `parent`, or to the document when `parent` is empty.
void AppendText(pugi::xml_document& doc, pugi::xml_node parent, const std::string& text);
void AppendKeyedElement(pugi::xml_document& doc, pugi::xml_node parent, const std::string& element,
                        const std::string& attribute, const std::string& key,
                        const std::string& value);

// The text content of a node (all its text, descendants included).
std::string TextOf(const pugi::xml_node& node);

} // namespace xmlx
