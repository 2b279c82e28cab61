# The static site (`make site`): the page's files from web/public/ and the engine compiled to
# WebAssembly from the same layers as every edition, configured with Emscripten's toolchain.
# Nothing else is built in such a configuration.
set(TOLMARK_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where `make site` puts the site")

# Debian's nlohmann-json names /usr/include as its include folder, which would put the host's C
# library in front of Emscripten's; the same headers are reached through a folder of their own.
set(site_json_headers ${CMAKE_BINARY_DIR}/site-json-include)
file(MAKE_DIRECTORY ${site_json_headers})
get_target_property(json_headers nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
list(GET json_headers 0 json_headers)
file(CREATE_LINK ${json_headers}/nlohmann ${site_json_headers}/nlohmann SYMBOLIC)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${site_json_headers})

# The version, for the API's documents, as the library has it (cmake/library.cmake, which
# builds what a browser cannot load).
configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in
               ${CMAKE_BINARY_DIR}/include/tolmark/version.h @ONLY)
target_include_directories(tolmark_notation PUBLIC $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/include>)

# A static site's first answer waits for the engine to download, so it is built for size: -Oz,
# and -flto, which drops across the layers what no route reaches. The engine refuses by
# throwing: exceptions are on in every object, as WebAssembly's own (no JavaScript glue around
# each call that may throw, which Emscripten's other kind needs).
set(site_flags -Oz -flto -fwasm-exceptions)
foreach(layer tolmark_math tolmark_notation tolmark_engine_objects tolmark_api_objects)
  target_compile_options(${layer} PRIVATE ${site_flags})
endforeach()

# Two engines from the same layers. Each one's loader is the page's worker for it: an ES module
# that instantiates the engine from the module the page compiled and answers the page's messages
# (web/wasm/engine_worker.js, appended). The heap grows as long texts need.
# - tolmark-engine: every route.
# - tolmark-quick: the calculations and the operations alone, without the numeric solvers (the
#   linear and polynomial systems, with the Eigen code they instantiate), in half the bytes, so
#   that the page's first answer need not wait for the whole engine. A request that comes to a
#   solver is left to the whole engine (web/wasm/without_solvers.cpp).
set(site_worker ${CMAKE_SOURCE_DIR}/web/wasm/engine_worker.js)
set(site_link_options ${site_flags} -sENVIRONMENT=worker -sMODULARIZE=1 -sEXPORT_ES6=1
    -sEXPORT_NAME=createTolmarkEngine -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0
    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8"
    --extern-post-js ${site_worker})
function(site_engine target exported)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/web/wasm/site_engine.cpp ${ARGN})
  target_compile_options(${target} PRIVATE ${site_flags})
  string(REPLACE "," ",_" exported "_${exported},malloc,free")
  target_link_options(${target} PRIVATE ${site_link_options} "-sEXPORTED_FUNCTIONS=${exported}")
  set_target_properties(${target} PROPERTIES SUFFIX .js LINK_DEPENDS ${site_worker})
  # The linker runs Node scripts that need Debian's node-acorn; a Node.js from elsewhere does
  # not look in Debian's module folder by itself.
  set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK
               "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endfunction()

site_engine(tolmark-engine tolmark_calculate,tolmark_evaluate,tolmark_operations,tolmark_status)
# Objects of an object library reach only what links it directly: every layer is named.
target_link_libraries(tolmark-engine PRIVATE tolmark_api_objects tolmark_engine_objects
                                             tolmark_notation tolmark_math)

site_engine(tolmark-quick tolmark_calculate,tolmark_operations,tolmark_status
            ${CMAKE_SOURCE_DIR}/web/wasm/without_solvers.cpp)
# emmalloc: the smaller allocator, enough for what one calculation allocates.
target_link_options(tolmark-quick PRIVATE -sMALLOC=emmalloc)
# The engine layer's objects but the solvers'; linking the API layer brings its headers and Eigen's.
target_sources(tolmark-quick PRIVATE
  $<FILTER:$<TARGET_OBJECTS:tolmark_engine_objects>,EXCLUDE,/src/solvers/>)
target_link_libraries(tolmark-quick PRIVATE tolmark_api_objects tolmark_notation tolmark_math)

# The folder: the page, the engine, and a service worker whose cache is named by a hash of
# everything else, so that a new build replaces what browsers kept of the old one.
file(GLOB_RECURSE site_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/public/*)
add_custom_target(site ALL
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${CMAKE_SOURCE_DIR}/web/public
          -DENGINE_DIR=$<TARGET_FILE_DIR:tolmark-engine>
          -DWORKER=${CMAKE_SOURCE_DIR}/web/wasm/service-worker.js
          -DSITE_DIR=${TOLMARK_SITE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/site_files.cmake
  DEPENDS tolmark-engine tolmark-quick ${site_page_files} ${CMAKE_SOURCE_DIR}/web/wasm/service-worker.js
          ${CMAKE_SOURCE_DIR}/cmake/site_files.cmake
  COMMENT "Writing the static site into ${TOLMARK_SITE_DIR}"
  VERBATIM)
