# The libraries of the browser build: built once by tools/web/build-deps into a prefix outside the tree.
# Each is an imported archive by its full path, under the name the desktop's find_package gives it, so the
# module CMakeLists stay as they are. Never a "-lNAME": emcc maps those to its ports, which need the internet.
set(KORVANE_WEB_PREFIX "$ENV{HOME}/.cache/korvane-web/prefix" CACHE PATH "Prefix of the web libraries")
foreach(_stamp libjpeg sdl2_image_png_jpg sdl2_ttf sdl2_mixer_ogg_opus_flac sqlite3 fribidi libunibreak libthai rapidjson
               libebur128 taglib)
  if(NOT EXISTS "${KORVANE_WEB_PREFIX}/stamps/${_stamp}")
    message(FATAL_ERROR "the web libraries are not all in ${KORVANE_WEB_PREFIX} (${_stamp}): run tools/web/build-deps")
  endif()
endforeach()
set(_lib ${KORVANE_WEB_PREFIX}/lib)
set(_inc ${KORVANE_WEB_PREFIX}/include)

function(korvane_web_archive target file)
  cmake_parse_arguments(_a "" "" "INCLUDES;LINKS" ${ARGN})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${_lib}/${file}
                        INTERFACE_INCLUDE_DIRECTORIES "${_inc};${_a_INCLUDES}" INTERFACE_LINK_LIBRARIES "${_a_LINKS}")
endfunction()

korvane_web_archive(korvane_web_z libz.a)
korvane_web_archive(korvane_web_png libpng16.a LINKS korvane_web_z)
korvane_web_archive(korvane_web_jpeg libjpeg.a)
korvane_web_archive(korvane_web_freetype libfreetype.a INCLUDES ${_inc}/freetype2 LINKS korvane_web_z korvane_web_png)
korvane_web_archive(PkgConfig::HARFBUZZ libharfbuzz.a INCLUDES ${_inc}/harfbuzz LINKS korvane_web_freetype)
korvane_web_archive(PkgConfig::FRIBIDI libfribidi.a INCLUDES ${_inc}/fribidi)
korvane_web_archive(PkgConfig::UNIBREAK libunibreak.a)
korvane_web_archive(korvane_web_datrie libdatrie.a)
korvane_web_archive(PkgConfig::LIBTHAI libthai.a LINKS korvane_web_datrie)
korvane_web_archive(PkgConfig::MPG123 libmpg123.a)
korvane_web_archive(SDL2::SDL2 libSDL2.a INCLUDES ${_inc}/SDL2)
korvane_web_archive(SDL2_image::SDL2_image libSDL2_image.a INCLUDES ${_inc}/SDL2 LINKS SDL2::SDL2 korvane_web_png korvane_web_jpeg)
korvane_web_archive(SDL2_ttf::SDL2_ttf libSDL2_ttf.a INCLUDES ${_inc}/SDL2 LINKS SDL2::SDL2 PkgConfig::HARFBUZZ)
# The decoders of the music a player imports, as the desktop's pkg-config names them; SDL2_mixer plays
# the same formats with them (its archive of that name: build-deps keeps the MP3-only one beside it).
korvane_web_archive(PkgConfig::OGG libogg.a)
korvane_web_archive(korvane_web_vorbis libvorbis.a LINKS PkgConfig::OGG)
korvane_web_archive(PkgConfig::VORBISFILE libvorbisfile.a LINKS korvane_web_vorbis)
korvane_web_archive(korvane_web_opus libopus.a INCLUDES ${_inc}/opus)
korvane_web_archive(PkgConfig::OPUSFILE libopusfile.a INCLUDES ${_inc}/opus LINKS korvane_web_opus PkgConfig::OGG)
korvane_web_archive(PkgConfig::FLAC libFLAC.a LINKS PkgConfig::OGG)
korvane_web_archive(PkgConfig::EBUR128 libebur128.a)
korvane_web_archive(PkgConfig::TAGLIB libtag.a INCLUDES ${_inc}/taglib LINKS korvane_web_z)
korvane_web_archive(SDL2_mixer::SDL2_mixer libSDL2_mixer_ogg_opus_flac.a INCLUDES ${_inc}/SDL2
                    LINKS SDL2::SDL2 PkgConfig::MPG123 PkgConfig::VORBISFILE PkgConfig::OPUSFILE PkgConfig::FLAC)
korvane_web_archive(tinyxml2::tinyxml2 libtinyxml2.a)
korvane_web_archive(SQLite::SQLite3 libsqlite3.a)

# Emscripten provides GL ES 2 and EGL itself; the page runs on one thread, and HTTP is the browser's fetch.
foreach(_none PkgConfig::GLESV2 PkgConfig::EGL CURL::libcurl Threads::Threads)
  add_library(${_none} INTERFACE IMPORTED GLOBAL)
endforeach()
add_library(korvane_rapidjson INTERFACE)
target_include_directories(korvane_rapidjson INTERFACE ${_inc})
target_compile_definitions(korvane_rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)
