# The coverage test reads the shipped tables on its own, without the game's loader.
target_link_libraries(${_t} PRIVATE tinyxml2::tinyxml2)
