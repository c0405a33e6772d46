# These tests run the built program.
add_dependencies(${_t} korvane)
