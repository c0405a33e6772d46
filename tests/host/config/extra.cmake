# The defaults are checked against the song CDN's own.
target_link_libraries(${_t} PRIVATE korvane_song_cdn)
