# Writes the static site into SITE_DIR: the files of PAGE_DIR, the two engines from ENGINE_DIR
# (each a loader, NAME.js, and its code, NAME.wasm), and the service worker WORKER with the
# site's version and file list. With WITH_API=ON the page is also told that a server answers the
# API beside it (the web edition serves the site so). The page names every module it imports
# and what its first answer needs, so that a browser asks for all of them at once rather than
# level by level; and each file that gzip makes smaller gets a compressed copy beside it
# (NAME.gz), for hosts that serve those as they are (nginx's gzip_static, the web edition).
# Usage: cmake -DPAGE_DIR=... -DENGINE_DIR=... -DWORKER=... -DSITE_DIR=... [-DWITH_API=ON]
#        -P site_files.cmake
cmake_minimum_required(VERSION 3.25)  # for if(IN_LIST) in script mode
file(REMOVE_RECURSE "${SITE_DIR}")
file(MAKE_DIRECTORY "${SITE_DIR}")
file(COPY "${PAGE_DIR}/" DESTINATION "${SITE_DIR}")
foreach(engine tolmark-engine tolmark-quick)
  file(COPY "${ENGINE_DIR}/${engine}.js" "${ENGINE_DIR}/${engine}.wasm" DESTINATION "${SITE_DIR}")
endforeach()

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

# The modules the page's scripts import, followed from each <script type="module">, as
# <link rel="modulepreload">.
string(REGEX MATCHALL "<script type=\"module\" src=\"[^\"]+\"" scripts "${marked}")
set(roots "")
foreach(script ${scripts})
  string(REGEX REPLACE ".* src=\"([^\"]+)\"" "\\1" script "${script}")
  list(APPEND roots "${script}")
endforeach()
set(pending ${roots})
set(imported "")
while(pending)
  list(POP_FRONT pending module)
  file(READ "${SITE_DIR}/${module}" code)
  string(REGEX MATCHALL "(from|import) '\\./[^']+'" imports "${code}")
  foreach(import ${imports})
    string(REGEX REPLACE ".*'\\./([^']+)'" "\\1" import "${import}")
    if(NOT import IN_LIST roots AND NOT import IN_LIST imported)
      list(APPEND imported "${import}")
      list(APPEND pending "${import}")
    endif()
  endforeach()
endwhile()
# After the page's own scripts, the modules they import and what the page's first answer needs:
# beside a server, the operations it asks the server for, and on a static site the quick
# engine's code, which the page fetches itself (web/public/engine.js). A browser asks for them
# in this order, and on a slow network they come in about so: the scripts first, the engine's
# code, the largest, last.
set(preloads "")
list(SORT imported)
foreach(module ${imported})
  string(APPEND preloads "<link rel=\"modulepreload\" href=\"${module}\">\n")
endforeach()
if(WITH_API)
  string(APPEND preloads "<link rel=\"preload\" href=\"api/v1/operations\" as=\"fetch\" crossorigin>\n")
else()
  string(APPEND preloads "<link rel=\"preload\" href=\"tolmark-quick.wasm\" as=\"fetch\" crossorigin>\n")
endif()
string(FIND "${marked}" "</script>\n" end_of_scripts REVERSE)
if(end_of_scripts EQUAL -1)
  message(FATAL_ERROR "index.html has no <script> ending a line")
endif()
math(EXPR end_of_scripts "${end_of_scripts} + 10")  # past "</script>\n"
string(SUBSTRING "${marked}" 0 ${end_of_scripts} head)
string(SUBSTRING "${marked}" ${end_of_scripts} -1 rest)
file(WRITE "${SITE_DIR}/index.html" "${head}${preloads}${rest}")

set(list "  './',\n")  # the page, under its folder's address
foreach(name ${files})
  string(APPEND list "  './${name}',\n")
endforeach()
file(READ "${WORKER}" worker)
string(REPLACE "@SITE_VERSION@" "${version}" worker "${worker}")
string(REPLACE "  '@SITE_FILES@',\n" "${list}" worker "${worker}")
file(WRITE "${SITE_DIR}/sw.js" "${worker}")

# Compressed copies, written last so that they hold the files as served. gzip -n leaves out the
# name and time, so that the same site gives the same bytes.
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE served RELATIVE "${SITE_DIR}" "${SITE_DIR}/*")
foreach(name ${served})
  execute_process(COMMAND "${GZIP}" -9 -n -c "${SITE_DIR}/${name}" OUTPUT_FILE "${SITE_DIR}/${name}.gz"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(SIZE "${SITE_DIR}/${name}" size)
  file(SIZE "${SITE_DIR}/${name}.gz" compressed_size)
  if(NOT compressed_size LESS size)
    file(REMOVE "${SITE_DIR}/${name}.gz")
  endif()
endforeach()
