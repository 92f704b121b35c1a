#pragma once
// The deck file type as the programs register it with the desktop: its
// shared-mime-info type, the name shown for it and its file suffix.

namespace qvplatform {

inline constexpr const char* kDeckMimeType = "application/x-ombrek-quorvel-deck";
inline constexpr const char* kDeckTypeComment = "Ombrek Quorvel Deck";
inline constexpr const char* kDeckSuffix = "dck";

} // namespace qvplatform
