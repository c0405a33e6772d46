# The whole-run tests play real songs with the desktop host's autoplay player (an exception of
# tools/check-layers: it reads the scene graph and touches the view, and lands every block).
target_link_libraries(${_t} PRIVATE korvane_host)
