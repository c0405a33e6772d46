# Several tests run the built program; the defaults are checked against the song CDN's own.
add_dependencies(${_t} korvane)
target_link_libraries(${_t} PRIVATE korvane_song_cdn)
target_compile_definitions(${_t} PRIVATE KORVANE_TEST_VERSION="${PROJECT_VERSION}")
