# The view tests feed SDL events.
target_link_libraries(${_t} PRIVATE SDL2::SDL2)
