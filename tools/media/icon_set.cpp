/*
 * Reads single-colour icons from a JSON file and draws them by way of complete SVG documents. Load
 * fills a map from icon name to SVG body, Document wraps one body in an svg element with the
 * colour written in, and Render rasterises that document. Icons shares one set across the process
 * and loads it again whenever IconSetPath gives a different path.
 */
#include "tools/media/icon_set.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <memory>

namespace qvmedia {

bool CIconSet::Load(const std::filesystem::path& json, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = json.string() + ": " + why;
        m_bodies.clear();
        return false;
    };
    QFile file(QString::fromStdString(json.string()));
    if (!file.open(QIODevice::ReadOnly)) return fail("cannot be opened");
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // The document is null when the JSON cannot be parsed. A valid one whose root is not an object
    // gets past this and ends at "no icons".
    if (doc.isNull()) return fail(parse.errorString().toStdString());
    const QJsonObject root = doc.object();
    const QJsonObject icons = root.value("icons").toObject();
    if (icons.isEmpty()) return fail("no icons");
    m_width = root.value("width").toInt(512);
    m_height = root.value("height").toInt(512);
    // Cleared only once the new file has proved to hold icons, so that names from an earlier load
    // do not linger.
    m_bodies.clear();
    for (auto it = icons.begin(); it != icons.end(); ++it) {
        const QString body = it.value().toObject().value("body").toString();
        if (!body.isEmpty()) m_bodies[it.key().toStdString()] = body.toStdString();
    }
    // Aliases name another icon, sometimes turned; only plain ones are kept.
    const QJsonObject aliases = root.value("aliases").toObject();
    for (auto it = aliases.begin(); it != aliases.end(); ++it) {
        const QJsonObject alias = it.value().toObject();
        // An alias with more than its parent, such as a rotation, is left out, since the copied
        // body would be drawn unturned. The parent is sought among the names gathered so far,
        // which include aliases already added by this loop.
        if (alias.size() != 1) continue;
        auto parent = m_bodies.find(alias.value("parent").toString().toStdString());
        if (parent != m_bodies.end()) m_bodies[it.key().toStdString()] = parent->second;
    }
    if (m_bodies.empty()) return fail("no icon has a body");
    return true;
}

bool CIconSet::Has(const std::string& name) const { return m_bodies.count(name) != 0; }

std::vector<std::string> CIconSet::Names() const {
    std::vector<std::string> names;
    names.reserve(m_bodies.size());
    for (const auto& [name, body] : m_bodies) names.push_back(name);
    return names;
}

// An unknown name gives an empty string, which Render takes as the sign to draw nothing.
std::string CIconSet::Document(const std::string& name, QColor colour) const {
    auto it = m_bodies.find(name);
    if (it == m_bodies.end()) return {};
    std::string body = it->second;
    const std::string hex = colour.name(QColor::HexRgb).toStdString();
    for (std::size_t at = 0; (at = body.find("currentColor", at)) != std::string::npos;) {
        body.replace(at, 12, hex);
        // The 12 letters of "currentColor" become the 7 of "#rrggbb", and the search goes on
        // behind them. Any alpha in the colour is dropped.
        at += hex.size();
    }
    char head[160];
    std::snprintf(head, sizeof head,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %d %d\">", m_width,
                  m_height);
    return head + body + "</svg>";
}

QImage CIconSet::Render(const std::string& name, int size, QColor colour) const {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const std::string doc = Document(name, colour);
    // A size of zero or less makes a null image, which a painter cannot draw on.
    if (doc.empty() || size <= 0) return image;
    QSvgRenderer renderer(QByteArray::fromStdString(doc));
    if (!renderer.isValid()) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The view box is mapped onto the whole square: at size 64 a 512-unit grid shrinks to an
    // eighth.
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

namespace {

std::filesystem::path& PathSlot() {
    static std::filesystem::path path;
    return path;
}

} // namespace

void SetIconSetPath(const std::filesystem::path& json) { PathSlot() = json; }

std::filesystem::path IconSetPath() {
    if (!PathSlot().empty()) return PathSlot();
#ifdef QV_ICON_SET_PATH
    return QV_ICON_SET_PATH;
#else
    return {};
#endif
}

const CIconSet& Icons() {
    static std::unique_ptr<CIconSet> set;
    static std::filesystem::path loadedFrom;
    const std::filesystem::path path = IconSetPath();
    // A failed load is remembered as well, so a bad path is reported once and not read again at
    // each call. References from earlier calls end when the set is replaced.
    if (!set || loadedFrom != path) {
        set = std::make_unique<CIconSet>();
        loadedFrom = path;
        std::string error;
        if (!set->Load(path, &error))
            std::fprintf(stderr, "icon set: %s\n", error.c_str());
    }
    return *set;
}

} // namespace qvmedia
