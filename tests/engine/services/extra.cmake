# The settings-store tests look into the database file directly.
target_link_libraries(${_t} PRIVATE SQLite::SQLite3)
