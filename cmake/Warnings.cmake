# Project-wide compiler switches: warnings, sanitizers.
add_compile_options(-Wall -Wextra -Wshadow -Wconversion -Wpedantic)
# clang's -Wconversion also takes in sign conversions, which GCC's leaves out for C++: both compilers warn of
# the same narrowing (an int into a float, a size into an int), so a build is clean on either or on neither.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-Wno-sign-conversion)
endif()
if(KORVANE_WERROR)
  add_compile_options(-Werror)
endif()
# The same source must compute the same floats on every compiler: the run's determinism hash depends on it,
# and a fused multiply-add rounds differently from a multiply and an add.
add_compile_options(-ffp-contract=off)
if(KORVANE_ASSERTS)
  add_compile_definitions(KORVANE_ASSERTS=1)
endif()
# float-cast-overflow is not part of GCC's "undefined" group: named, so a float too large for its integer is
# caught on both compilers.
if(KORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # GCC's flow analysis is confused by the sanitizers' instrumentation (false "maybe uninitialized"
  # inside libstdc++'s <regex> and <functional>); the plain build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# Adds one module library from every source file under DIR.
function(korvane_glob_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# libFuzzer: everything is built with coverage for the fuzzer; only the targets under tests/fuzz link it.
if(KORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORVANE_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
# clang's UBSan sees more than GCC's; what it must not report is listed, check by check and file by file, in
# an ignore list applied when compiling, so every sanitized program (tests, fuzz targets, the asset build's
# tools) is covered without a runtime setting.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (KORVANE_SANITIZE OR KORVANE_FUZZ))
  add_compile_options(-fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/sanitizer-ignorelist.txt)
endif()
