/*
 * Gives the abstract screen interface its out-of-line virtual destructor.
 */
#include "gamewindow/mage_screen.h"

IMageScreen::~IMageScreen() = default;
