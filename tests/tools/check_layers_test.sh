#!/usr/bin/env bash
# tools/check-layers on scratch trees: a tree that keeps the order passes, and each way of breaking
# it fails with the file, the line and the rule.
#   check_layers_test.sh CHECK_LAYERS
set -uo pipefail
check="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0

# put FILE TEXT: writes one file of the scratch tree.
put() { mkdir -p "$scratch/$(dirname "$1")"; printf '%s\n' "$2" > "$scratch/$1"; }

# A tree that keeps the order: every include goes down or stays in its folder.
put platform/gfx/gfx.h '#include <cstdio>'
put simscript/skValue.h '#include "platform/gfx/gfx.h"'
put engine/core/Log.h '#include "simscript/skValue.h"'
put engine/input/Input.h '#include "engine/core/Log.h"'
put engine/script/ScriptCommands.h '#include "engine/core/Log.h"'
put engine/input/InputCommands.cpp '#include "engine/script/ScriptCommands.h"'
put engine/render/Camera.cpp '#include "engine/input/Input.h"
#include "Camera.h"'
put engine/menu/Menu.cpp '#include "engine/render/Camera.h"'
put world/models/Model.cpp '#include "world/textures/Texture.h"
#include "engine/menu/Menu.h"'
put gameplay/player/Player.cpp '#include "world/models/Model.h"'
put app/Engine.cpp '#include "gameplay/player/Player.h"'
if ! output="$("$check" "$scratch" 2>&1)"; then
  echo "FAIL: a tree in order is refused: $output"
  failed=1
fi

# expect_refused FILE TEXT EXPECTED: the tree in order plus FILE fails, and says EXPECTED.
expect_refused() {
  put "$1" "$2"
  if output="$("$check" "$scratch" 2>&1)"; then
    echo "FAIL: $1 ($2) passes the check"
    failed=1
  elif ! grep -qF -- "$3" <<<"$output"; then
    echo "FAIL: $1: expected \"$3\" in: $output"
    failed=1
  fi
  rm -f "$scratch/$1"
}

expect_refused world/models/Mesh.cpp $'#include <vector>\n#include "app/Engine.h"' \
  'world/models/Mesh.cpp:2: world must not include "app/Engine.h": app is above world'
expect_refused engine/render/Sky.cpp '#include "world/sky/Sky.h"' \
  'engine/render/Sky.cpp:1: engine must not include "world/sky/Sky.h"'
expect_refused platform/os/os.cpp '#  include "simscript/skValue.h"' \
  'platform/os/os.cpp:1: platform must not include "simscript/skValue.h"'
expect_refused gameplay/weapons/Weapon.h '#include "app/commands/ScriptTables.h"' \
  'gameplay/weapons/Weapon.h:1: gameplay must not include "app/commands/ScriptTables.h"'
expect_refused engine/core/Paths.cpp '#include "engine/render/Camera.h"' \
  'engine/core/Paths.cpp:1: engine/core must not include "engine/render/Camera.h"'
expect_refused engine/audio/Sound.cpp '#include "engine/input/Input.h"' \
  'engine/audio/Sound.cpp:1: engine/audio must not include "engine/input/Input.h"'
expect_refused engine/script/Dispatch.cpp '#include "engine/input/Input.h"' \
  'engine/script/Dispatch.cpp:1: engine/script must not include "engine/input/Input.h"'
expect_refused engine/video/Video.cpp '#include "engine/core/Log.h"' \
  'engine/video has no place in the folder order'
expect_refused engine/Loose.cpp '#include "engine/core/Log.h"' \
  'engine/Loose.cpp: the engine keeps its code in its folders'

exit "$failed"
