#pragma once
// The "game-icons" set (single-colour SVG icons, CC BY 3.0), read from the
// icons.json of its npm package: each icon's SVG body on a 512 x 512 grid.
// Icons are drawn in one colour at any size through Qt SVG.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

namespace qvmedia {

class CIconSet {
public:
    // Reads the set; false with a reason when the file is missing or is not
    // the set's JSON (an object "icons" of objects with a "body").
    bool Load(const std::filesystem::path& json, std::string* error = nullptr);
    bool IsLoaded() const { return !m_bodies.empty(); }
    bool Has(const std::string& name) const;
    std::size_t Count() const { return m_bodies.size(); }
    // Every icon name, sorted.
    std::vector<std::string> Names() const;
    // The icon filled with the colour, centred in a transparent square of
    // the size (premultiplied ARGB). An unknown name draws nothing.
    QImage Render(const std::string& name, int size, QColor colour) const;
    // The icon as a complete SVG document.
    std::string Document(const std::string& name, QColor colour) const;

private:
    std::map<std::string, std::string> m_bodies;
    int m_width = 512, m_height = 512;
};

// The process-wide set the generator draws from: loaded on first use from
// the path set here, else from the build's installed copy.
void SetIconSetPath(const std::filesystem::path& json);
std::filesystem::path IconSetPath();
const CIconSet& Icons();

} // namespace qvmedia
