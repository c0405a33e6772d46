# Writes the download size of every song the CDN serves: "SongId,Bytes" lines under a header, in the order
# given. Run as: cmake -DOUT=<csv> -DFILES="<mp3>;<mp3>..." -P song_sizes.cmake
set(_text "SongId,Bytes\n")
foreach(_file IN LISTS FILES)
  get_filename_component(_id ${_file} NAME_WE)
  file(SIZE ${_file} _bytes)
  string(APPEND _text "${_id},${_bytes}\n")
endforeach()
file(WRITE ${OUT} "${_text}")
