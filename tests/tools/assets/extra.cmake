# The asset checks load the built tree through the engine, so they run after the tree is built.
target_compile_definitions(${_t} PRIVATE KORVANE_PICTURES_SCRAMBLED=${KORVANE_PICTURES_SCRAMBLED})
add_dependencies(${_t} korvane_pictures korvane_effects)
target_link_libraries(${_t} PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
