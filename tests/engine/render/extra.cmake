target_link_libraries(${_t} PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
