#pragma once
// A background picture of a view or dialog, loaded from its file on first use.
#include <memory>
#include <string>

#include "foundation/geometry.h"

class CDC;
class CDIB;
class QWidget;

struct SNamedPicture {
    SNamedPicture(std::string name, CPoint position);
    ~SNamedPicture();
    SNamedPicture(const SNamedPicture&) = delete;
    SNamedPicture& operator=(const SNamedPicture&) = delete;

    // Loads the file once; false for an empty name or a file that fails.
    bool Load();
    void Unload();
    // A new name is stored and loaded (callers unload first to replace).
    bool SetName(const std::string& newName);
    // Decodes a run-length sprite in place to 16 bits.
    bool Decode16();
    // Gives the window the picture's size, keeping its top-left corner.
    void FitWindow(QWidget* window) const;
    void Paint(CDC* dc) const;

    std::string name;
    CPoint position;
    CSize size;
    std::unique_ptr<CDIB> dib;
};
