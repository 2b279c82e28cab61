# Writes the static site into SITE_DIR: the files of PAGE_DIR, the engine (ENGINE_JS and the
# .wasm beside it), and the service worker WORKER with the site's version and file list. With
# WITH_API=ON the page is also told that a server answers the API beside it (the web edition
# serves the site so).
# Usage: cmake -DPAGE_DIR=... -DENGINE_JS=... -DWORKER=... -DSITE_DIR=... [-DWITH_API=ON]
#        -P site_files.cmake
file(REMOVE_RECURSE "${SITE_DIR}")
file(MAKE_DIRECTORY "${SITE_DIR}")
file(COPY "${PAGE_DIR}/" DESTINATION "${SITE_DIR}")
string(REGEX REPLACE "\\.js$" ".wasm" engine_wasm "${ENGINE_JS}")
file(COPY "${ENGINE_JS}" "${engine_wasm}" DESTINATION "${SITE_DIR}")

file(GLOB_RECURSE files RELATIVE "${SITE_DIR}" "${SITE_DIR}/*")
list(SORT files)
set(hashes "")
foreach(name ${files})
  file(SHA256 "${SITE_DIR}/${name}" hash)
  string(APPEND hashes "${name} ${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 version)

# The page learns from this mark that it is the site, with an engine and a worker beside it.
set(mark "data-site=\"${version}\"")
if(WITH_API)
  string(APPEND mark " data-api")
endif()
file(READ "${SITE_DIR}/index.html" page)
string(REPLACE "<html lang=\"en\">" "<html lang=\"en\" ${mark}>" marked "${page}")
if(marked STREQUAL page)
  message(FATAL_ERROR "index.html has no <html lang=\"en\"> to mark as the site")
endif()
file(WRITE "${SITE_DIR}/index.html" "${marked}")

set(list "  './',\n")  # the page, under its folder's address
foreach(name ${files})
  string(APPEND list "  './${name}',\n")
endforeach()
file(READ "${WORKER}" worker)
string(REPLACE "@SITE_VERSION@" "${version}" worker "${worker}")
string(REPLACE "  '@SITE_FILES@',\n" "${list}" worker "${worker}")
file(WRITE "${SITE_DIR}/sw.js" "${worker}")
