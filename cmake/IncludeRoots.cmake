# The include folders of the build. No target exports the repository root: each layer's code reaches the
# source folders it may name in an include through a root of its own in the build tree, which holds only
# symlinks to those folders, so `#include "game/..."` is not found from the engine at all.
# tools/check-layers holds the same table (ROOTS) and resolves every include through it; its test
# (tests/tools/check-layers) fails when this table, the targets' folders and the checker's part ways.
set(KORVANE_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include-roots)
file(REMOVE_RECURSE ${KORVANE_INCLUDE_ROOTS})

# korvane_include_root(NAME FOLDER...): the root NAME, with a symlink to each source FOLDER at that folder's
# own path inside it ("tests/engine" is a link named engine in a plain folder tests).
function(korvane_include_root name)
  foreach(_folder ${ARGN})
    set(_link ${KORVANE_INCLUDE_ROOTS}/${name}/${_folder})
    get_filename_component(_parent ${_link} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${_folder} ${_link} SYMBOLIC)
  endforeach()
endfunction()

korvane_include_root(engine engine)              # korvane_engine: "engine/base/Log.h"
korvane_include_root(host host game)             # korvane_host and the web host: "host/desktop/...", "game/app/..."
korvane_include_root(tests-engine tests/engine)  # the engine's test support: "tests/engine/TempDir.h"
korvane_include_root(tests-game tests/support)   # the game's test support: "tests/support/GameTestFixture.h"
korvane_include_root(bench bench)                # the benchmarks: "bench/SpriteMotion.h"
korvane_include_root(tools tools/common)         # the loopback servers: "tools/common/ServeUntilSignalled.h"
