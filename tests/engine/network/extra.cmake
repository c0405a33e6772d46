target_link_libraries(${_t} PRIVATE korvane_httplib)
