# The settings-store tests look into the database file directly; the view tests feed SDL events.
target_link_libraries(${_t} PRIVATE SQLite::SQLite3 SDL2::SDL2)
