#pragma once
#include "left/left.h"
