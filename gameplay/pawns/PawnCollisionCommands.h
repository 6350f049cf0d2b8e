// The commands that test the current pawn's sphere against the level's solids: the physical
// objects it pushes, the trees and the world objects it touches.
#pragma once

#include "engine/script/ScriptCommands.h"

ScriptCommandTable PawnCollisionCommands();
