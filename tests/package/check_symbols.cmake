# Every symbol that a library defines is the project's own, in namespace tolmark, or one the
# toolchain or a template library (the standard library, Eigen, nlohmann-json) puts there. A declaration of
# the project's outside the namespace, even a file-local one, fails with its demangled name.
# Usage: cmake -DLIBRARY=PATH [-DNM=nm] [-DCXXFILT=c++filt] -P check_symbols.cmake
if(NOT NM)
  set(NM nm)
endif()
if(NOT CXXFILT)
  set(CXXFILT c++filt)
endif()
execute_process(COMMAND ${NM} --defined-only ${LIBRARY} OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} --defined-only ${LIBRARY} failed")
endif()

# A mangled name starts with its scope once the prefixes for special names (vtables, typeinfo,
# guard variables, thunks), internal linkage, nesting and qualifiers are read past.
set(special "(T[VIST]|TH|TW|GV|GR|Th[n]?[0-9]+_|Tv[n]?[0-9]+_[n]?[0-9]+_)")
set(ours_or_library "(7tolmark|St|Sa|Sb|Ss|Si|So|Sd|9__gnu_cxx|10__cxxabiv1|5Eigen|8nlohmann)")
set(allowed_mangled "^_Z${special}*Z?(N[rVK]*[RO]?)?L?${ours_or_library}")
# The typeinfo of a function type or a pointer to one (std::function asks for it) declares
# nothing; its parts are checked where they are defined.
set(function_typeinfo "^_ZT[IS]P*F")
# Names that are not mangled: reserved ones (a leading underscore, as the toolchain's start-up
# and sanitizer symbols have) and compiler-made ones with a dot.
set(allowed_plain "^(_[^Z]|_$|[.]|[^_].*[.])|^(deregister_tm_clones|register_tm_clones|frame_dummy)$")

string(REPLACE "\n" ";" lines "${listing}")
set(offenders "")
set(count 0)
foreach(line IN LISTS lines)
  # "ADDRESS TYPE NAME"; archive member headers and blank lines are skipped.
  if(NOT line MATCHES "^[0-9a-f]* +[A-Za-z] +(.+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  math(EXPR count "${count} + 1")
  if(name MATCHES "^_Z")
    if(name MATCHES "${allowed_mangled}" OR name MATCHES "${function_typeinfo}")
      continue()
    endif()
  elseif(name MATCHES "${allowed_plain}")
    continue()
  endif()
  execute_process(COMMAND ${CXXFILT} ${name} OUTPUT_VARIABLE shown OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(APPEND offenders "  ${shown}   (${name})\n")
endforeach()

if(count EQUAL 0)
  message(FATAL_ERROR "no symbols read from ${LIBRARY}")
endif()
if(offenders)
  message(FATAL_ERROR "${LIBRARY} defines symbols outside namespace tolmark:\n${offenders}")
endif()
message(STATUS "${LIBRARY}: ${count} symbols, all in namespace tolmark or the libraries'")
