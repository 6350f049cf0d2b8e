// The commands that walk the level's network of points: positions, links, yaw, busy flags, the
// pawn's distance to a point, the best of a point and its neighbours, and a point's order.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable PointCommands();
