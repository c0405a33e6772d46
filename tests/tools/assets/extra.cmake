# The asset checks read the built tree with the standard parsers until the engine's loaders exist.
target_link_libraries(${_t} PRIVATE tinyxml2::tinyxml2 korvane_rapidjson SDL2_image::SDL2_image SDL2::SDL2)
target_compile_definitions(${_t} PRIVATE KORVANE_PICTURES_SCRAMBLED=${KORVANE_PICTURES_SCRAMBLED})
add_dependencies(${_t} korvane_pictures korvane_effects)
