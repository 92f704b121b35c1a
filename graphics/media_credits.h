#pragma once
// The credits of the generated pictures and sounds: the icon set they are
// drawn from, its authors and its licence, as that licence asks. The media
// generator writes them to "Credits.txt" in the home folder; the about
// boxes show them.
#include <string>

const std::string& MediaCredits();
