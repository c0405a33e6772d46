# The beatmap tests drive the tool itself and read the songs the build rendered.
target_link_libraries(${_t} PRIVATE korvane_beatmap_core)
add_dependencies(${_t} korvane_beatmap korvane_songs)
target_compile_definitions(${_t} PRIVATE KORVANE_BEATMAP_TOOL="$<TARGET_FILE:korvane_beatmap>"
  KORVANE_CDN_SONG_DIR="${KORVANE_CDN_SONG_DIR}" KORVANE_FIXTURE_DIR="${CMAKE_CURRENT_LIST_DIR}/fixtures")
