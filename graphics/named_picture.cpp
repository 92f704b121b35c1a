/*
 * Holds one picture with its size, where a non-null dib means loaded. Load fills both, Unload
 * empties both, and Decode16 refreshes the size that FitWindow then uses.
 */
#include "graphics/named_picture.h"

#include <QWidget>

#include "graphics/dib.h"

SNamedPicture::SNamedPicture(std::string pictureName, CPoint at)
    : name(std::move(pictureName)), position(at) {}

// Defined here, where CDIB is complete, because the unique_ptr must be able to delete it.
SNamedPicture::~SNamedPicture() {
    Unload();
}

bool SNamedPicture::Load() {
    if (dib) return true;
    if (name.empty()) return false;
    dib = std::make_unique<CDIB>();
    if (!dib->LoadFile(name)) {
        Unload();
        return false;
    }
    size = dib->GetSize();
    return true;
}

void SNamedPicture::Unload() {
    dib.reset();
    size = CSize();
}

bool SNamedPicture::SetName(const std::string& newName) {
    // True for an unchanged name even when nothing is loaded.
    if (newName == name) return true;
    name = newName;
    return Load();
}

bool SNamedPicture::Decode16() {
    if (!dib) return false;
    const auto [compressed, decoded] = dib->DecodeInPlace(16);
    // A picture that was not compressed also gives false, and size stays as it was.
    if (!compressed || !decoded) return false;
    size = dib->GetSize();
    return true;
}

void SNamedPicture::FitWindow(QWidget* window) const {
    if (!window) return;
    // A child's geometry is in its parent's coordinates, a top-level
    // window's on the screen: the same rule either way.
    window->setGeometry(window->geometry().x(), window->geometry().y(), size.cx, size.cy);
    window->repaint();
}

void SNamedPicture::Paint(CDC* dc) const {
    if (dib) dib->Paint(dc, position, CSize(), CPoint(), SRCCOPY);
}
