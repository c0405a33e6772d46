# Writes to OUT the digest of the files under SOURCE_DIR that shape a rendered song (the renderer and the
# game's beatmap loader it reads tracks with). OUT is touched only when the digest changes, so the songs
# that depend on it are looked up again only then.
file(GLOB _files ${SOURCE_DIR}/tools/beatmap/*.cpp ${SOURCE_DIR}/tools/beatmap/*.h
     ${SOURCE_DIR}/game/data/BeatmapParser.* ${SOURCE_DIR}/game/data/BlockAttribute.*)
list(SORT _files)
set(_all "")
foreach(_f IN LISTS _files)
  file(SHA256 ${_f} _digest)
  file(RELATIVE_PATH _name ${SOURCE_DIR} ${_f})
  string(APPEND _all "${_name} ${_digest}\n")
endforeach()
string(SHA256 _key "${_all}")
set(_old "")
if(EXISTS ${OUT})
  file(READ ${OUT} _old)
endif()
if(NOT _old STREQUAL _key)
  file(WRITE ${OUT} ${_key})
endif()
