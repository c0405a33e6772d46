# The online clients are tested against the local maker's server, started by the tests.
target_link_libraries(${_t} PRIVATE korvane_httplib)
add_dependencies(${_t} maker-server)
target_compile_definitions(${_t} PRIVATE MAKER_SERVER_EXE="$<TARGET_FILE:maker-server>")
