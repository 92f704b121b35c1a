#pragma once
// The game window's chat agent uses the lobby's text parsers.
#include "lobby/text/lobby_parsers.h"
