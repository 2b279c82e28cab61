# The web edition: `tolmark_web` (the HTTP server and the compiled-in page) over
# the library (whose tolmark/api.h gives the JSON), and the executable `tolmark-web`.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)

# The engines in WebAssembly come from the site's own build (`make site`, with Emscripten),
# which this build cannot make. When they are there, the web edition serves the whole site, as
# cmake/site_files.cmake writes it (the page, the engines and the service worker), so that one
# build of the page serves both; without it, the page alone, which then asks the API. The glob
# is checked again at each build, so a site built later is taken up by the next build.
set(TOLMARK_ENGINE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH
    "Where `make site` put the engines (tolmark-engine and tolmark-quick) for tolmark-web to serve")
file(GLOB TOLMARK_ENGINE_FILES CONFIGURE_DEPENDS ${TOLMARK_ENGINE_DIR}/tolmark-engine.*
     ${TOLMARK_ENGINE_DIR}/tolmark-quick.*)

# Every file under web/public/ becomes bytes in a generated unit; the glob is checked again at
# each build, so added or removed files regenerate it as well as changed ones.
set(TOLMARK_PAGE_DIR ${CMAKE_SOURCE_DIR}/web/public)
file(GLOB_RECURSE TOLMARK_ASSET_FILES CONFIGURE_DEPENDS ${TOLMARK_PAGE_DIR}/*)
set(TOLMARK_ASSET_UNIT ${CMAKE_BINARY_DIR}/generated/web_assets_data.cpp)
set(engines_built ON)
foreach(file tolmark-engine.js tolmark-engine.wasm tolmark-quick.js tolmark-quick.wasm)
  if(NOT ${TOLMARK_ENGINE_DIR}/${file} IN_LIST TOLMARK_ENGINE_FILES)
    set(engines_built OFF)
  endif()
endforeach()
if(engines_built)
  message(STATUS "The web edition serves the site with the engines from ${TOLMARK_ENGINE_DIR}")
  set(TOLMARK_WEB_SERVES_ENGINE ON)
  set(served ${CMAKE_BINARY_DIR}/generated/site)
  set(worker ${CMAKE_SOURCE_DIR}/web/wasm/service-worker.js)
  add_custom_command(
    OUTPUT ${TOLMARK_ASSET_UNIT}
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${TOLMARK_PAGE_DIR} -DENGINE_DIR=${TOLMARK_ENGINE_DIR}
            -DWORKER=${worker} -DSITE_DIR=${served} -DWITH_API=ON
            -P ${CMAKE_SOURCE_DIR}/cmake/site_files.cmake
    COMMAND ${CMAKE_COMMAND} -DASSET_DIR=${served} -DOUTPUT=${TOLMARK_ASSET_UNIT}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
    DEPENDS ${TOLMARK_ASSET_FILES} ${TOLMARK_ENGINE_FILES} ${worker}
            ${CMAKE_SOURCE_DIR}/cmake/site_files.cmake ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
    COMMENT "Compiling the site (the page and the engine) into the web edition"
    VERBATIM)
else()
  set(TOLMARK_WEB_SERVES_ENGINE OFF)
  add_custom_command(
    OUTPUT ${TOLMARK_ASSET_UNIT}
    COMMAND ${CMAKE_COMMAND} -DASSET_DIR=${TOLMARK_PAGE_DIR} -DOUTPUT=${TOLMARK_ASSET_UNIT}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
    DEPENDS ${TOLMARK_ASSET_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_assets.cmake
    COMMENT "Compiling the page's assets into the web edition"
    VERBATIM)
endif()

add_library(tolmark_web STATIC ${CMAKE_SOURCE_DIR}/apps/web/web_server.cpp
                               ${CMAKE_SOURCE_DIR}/apps/web/web_assets.cpp ${TOLMARK_ASSET_UNIT})
target_include_directories(tolmark_web PUBLIC ${CMAKE_SOURCE_DIR}/apps)
target_link_libraries(tolmark_web PUBLIC tolmark_engine PkgConfig::MICROHTTPD Threads::Threads)

add_executable(tolmark-web ${CMAKE_SOURCE_DIR}/apps/web/web_main.cpp)
target_link_libraries(tolmark-web PRIVATE tolmark_web tolmark_command_line)
