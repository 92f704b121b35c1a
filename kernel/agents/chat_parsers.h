#pragma once
// The game window's chat agent uses the lobby's text parsers.
#include "chat/lobby_parsers.h"
