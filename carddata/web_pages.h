#pragma once
// Pages opened in the user's browser: pages on the first web server named
// by a page key, help pages shipped in the Help folder, and plain addresses.
#include <string>

// The address of a page: on the web "config/<product>/urls?<key>&login=..",
// or the ".htm" file of the key in the Help folder.
std::string PageAddress(const std::string& key, bool local);
// Opens the page of `key`; callers pass server kind 2 (web servers).
bool OpenWebPage(const std::string& key, bool local, int serverKind);
// Opens an address: local files as they are; otherwise "http://", the first
// server of `serverKind` (none for 0) and the address. Only existing local
// files and http or https addresses are opened.
bool OpenUrl(const std::string& address, bool local, int serverKind);
// The text handed to the browser for a web address (empty when it is not
// a usable http or https address).
std::string WebUrlText(const std::string& address, int serverKind);
