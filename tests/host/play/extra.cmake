# These tests run the built program; downloadable songs come from the local song CDN.
add_dependencies(${_t} korvane song-cdn)
target_compile_definitions(${_t} PRIVATE SONG_CDN_EXE="$<TARGET_FILE:song-cdn>")
