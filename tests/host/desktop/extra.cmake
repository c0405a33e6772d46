# Several tests run the built program; the defaults are checked against the song CDN's own, and
# downloadable songs come from the local song CDN.
add_dependencies(${_t} korvane song-cdn)
target_link_libraries(${_t} PRIVATE korvane_song_cdn)
target_compile_definitions(${_t} PRIVATE KORVANE_TEST_VERSION="${PROJECT_VERSION}" SONG_CDN_EXE="$<TARGET_FILE:song-cdn>")
# The bare X server test asks the server where the game's window is.
find_package(X11 REQUIRED)
target_link_libraries(${_t} PRIVATE X11::X11)
# Most of its cases run the real program, several for many seconds (an import, a run at twelve frames a
# second): eight slices keep each within its time-out on a busy machine.
set(_shards 8)
