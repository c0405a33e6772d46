# The import tests run the built program on the built songs' audio.
add_dependencies(${_t} korvane)
