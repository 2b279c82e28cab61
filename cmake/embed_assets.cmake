# Writes OUTPUT, a C++ unit holding every file under ASSET_DIR as bytes, for the web edition's
# table of assets (web/web_assets.h). A missing folder gives an empty table.
# Usage: cmake -DASSET_DIR=... -DOUTPUT=... -P embed_assets.cmake
cmake_minimum_required(VERSION 3.25)  # for if(IN_LIST) in script mode
set(files "")
if(IS_DIRECTORY "${ASSET_DIR}")
  file(GLOB_RECURSE files RELATIVE "${ASSET_DIR}" "${ASSET_DIR}/*")
  list(SORT files)
endif()

set(arrays "")
set(entries "")
set(index 0)
# The bytes of ASSET_DIR/file_name as array asset_<index>; sets `array` to its name and `size`.
macro(embed file_name)
  file(READ "${ASSET_DIR}/${file_name}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # One element more than the file, so that an empty file still makes a valid array.
  string(APPEND arrays "const unsigned char asset_${index}[] = {${bytes}0x00};\n")
  set(array "asset_${index}")
  math(EXPR index "${index} + 1")
endmacro()

foreach(name ${files})
  # Names become C++ string literals and URL paths: keep them to plain characters.
  if(NOT name MATCHES "^[A-Za-z0-9._/-]+$")
    message(FATAL_ERROR "web asset with an unsupported file name: ${name}")
  endif()
  # A compressed copy of another file goes with that file, not on its own.
  if(name MATCHES "^(.+)\\.gz$" AND CMAKE_MATCH_1 IN_LIST files)
    continue()
  endif()
  embed("${name}")
  set(entry "{\"/${name}\", ${array}, ${size}, ")
  if("${name}.gz" IN_LIST files)
    embed("${name}.gz")
    string(APPEND entry "${array}, ${size}},")
  else()
    string(APPEND entry "nullptr, 0},")
  endif()
  string(APPEND entries "    ${entry}\n")
endforeach()

set(text "// Generated from the page's files when the web edition is built; do not edit.\n")
string(APPEND text "#include \"web/web_assets.h\"\n\nnamespace tolmark {\nnamespace {\n${arrays}")
string(APPEND text "const RawAsset table[] = {\n${entries}    {nullptr, nullptr, 0, nullptr, 0},\n};\n")
string(APPEND text "}  // namespace\n\n")
string(APPEND text "std::span<const RawAsset> raw_web_assets() {\n")
string(APPEND text "    return {table, sizeof table / sizeof table[0] - 1};\n}\n\n}  // namespace tolmark\n")

# Rewritten only when different, so that an unchanged page compiles nothing again.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
