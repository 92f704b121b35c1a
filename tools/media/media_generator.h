#pragma once
// The build's media: every interface picture, named picture, sprite strip,
// image archive, button face, cursor and sound the client names, and one
// picture and one sound per card, all drawn procedurally from ids, names
// and numbers. The same inputs give the same bytes on every run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CDIB;

namespace qvmedia {

inline constexpr std::uint32_t kKeyColour = 0xFF00FF; // magenta, as 0xRRGGBB

// A card of the generated media: its number, house, name and art file.
struct SCardArt {
    int number = 0;
    int house = 0;
    std::string name;
    std::string artFile; // "<art number>.bm_"; empty: no picture
};

// The cards of the card data table (filled from the registries, houses
// from the catalogue cost files of the source tree's data/catalogue).
std::vector<SCardArt> CardList(const std::filesystem::path& sourceDir);

// A card's art, 188 x 250, from its number, house and name alone.
std::unique_ptr<CDIB> DrawCardArt(int number, int house, const std::string& name);
// The bytes of a card's art file (JPEG) and of its sound (WAV).
std::vector<std::uint8_t> CardArtBytes(int number, int house, const std::string& name);
std::vector<std::uint8_t> CardSoundBytes(int number, int house);
std::vector<std::uint8_t> CueSoundBytes(int id);

// The cursors' hot spots by id 400..439.
struct SCursorSpot {
    int x, y;
};
SCursorSpot CursorHotSpotOf(int id);

// The credits of the pictures' sources, as written to "Credits.txt" in the
// home folder and shown by the about boxes.
std::string CreditsText();

// Writes the whole tree below home (bin/bitmaps, bin/images, bin/sounds).
// Needs a GUI application for the button captions. Answers the files
// written; -1 when one could not be written. With every > 1, of each kind
// of file only the first and every every-th after it is drawn, and files
// already there are kept: a short run whose files are those of a full run.
int GenerateMedia(const std::filesystem::path& home, const std::vector<SCardArt>& cards,
                  std::size_t every = 1);
// The kind of a media file by its path below the home folder: the folder
// down to bin/<kind>/<first folder>, and the extension.
std::string MediaFileKind(const std::string& path);

// The relative names (in the bitmaps folder) of every keyed picture written.
std::vector<std::string> KeyedPictureNames(const std::vector<SCardArt>& cards);
// The relative names of every sprite strip and its frame count.
std::vector<std::pair<std::string, int>> SpriteStripNames();

} // namespace qvmedia
