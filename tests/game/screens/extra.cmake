# The download tests run the local song CDN.
target_link_libraries(${_t} PRIVATE korvane_httplib)
add_dependencies(${_t} song-cdn)
target_compile_definitions(${_t} PRIVATE SONG_CDN_EXE="$<TARGET_FILE:song-cdn>")
