# The web edition: `tolmark_web` (the HTTP server and the compiled-in page) over
# the library (whose tolmark/api.h gives the JSON), and the executable `tolmark-web`.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)

# Every file under web/public/ becomes bytes in a generated unit; the glob is checked again at
# each build, so added or removed files regenerate it as well as changed ones.
set(TOLMARK_ASSET_DIR ${CMAKE_SOURCE_DIR}/web/public)
file(GLOB_RECURSE TOLMARK_ASSET_FILES CONFIGURE_DEPENDS ${TOLMARK_ASSET_DIR}/*)
set(TOLMARK_ASSET_UNIT ${CMAKE_BINARY_DIR}/generated/web_assets_data.cpp)
add_custom_command(
  OUTPUT ${TOLMARK_ASSET_UNIT}
  COMMAND ${CMAKE_COMMAND} -DASSET_DIR=${TOLMARK_ASSET_DIR} -DOUTPUT=${TOLMARK_ASSET_UNIT}
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  DEPENDS ${TOLMARK_ASSET_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
  COMMENT "Compiling the page's assets into the web edition"
  VERBATIM)

add_library(tolmark_web STATIC ${CMAKE_SOURCE_DIR}/apps/web/web_server.cpp
                               ${CMAKE_SOURCE_DIR}/apps/web/web_assets.cpp ${TOLMARK_ASSET_UNIT})
target_include_directories(tolmark_web PUBLIC ${CMAKE_SOURCE_DIR}/apps)
target_link_libraries(tolmark_web PUBLIC tolmark_engine PkgConfig::MICROHTTPD Threads::Threads)

add_executable(tolmark-web ${CMAKE_SOURCE_DIR}/apps/web/web_main.cpp)
target_link_libraries(tolmark-web PRIVATE tolmark_web tolmark_command_line)
