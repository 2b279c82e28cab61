# The shared library's dynamic symbol table holds the public faces and nothing of the inside:
# no tolmark::solvers, no detail namespace, no Eigen. The faces a program outside the tree
# reaches for are there, the type of the exception it catches included (without it a
# `catch (const tolmark::Refused&)` in the program would not match what the library throws).
# Usage: cmake -DLIBRARY=PATH [-DNM=nm] [-DCXXFILT=c++filt] -P check_exports.cmake
if(NOT NM)
  set(NM nm)
endif()
if(NOT CXXFILT)
  set(CXXFILT c++filt)
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} COMMAND ${CXXFILT}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} | ${CXXFILT} failed")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(names "")
set(offenders "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9a-f]* +[A-Za-z] +(.+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  list(APPEND names "${name}")
  if(name MATCHES "tolmark::solvers|detail|Eigen")
    string(APPEND offenders "  ${name}\n")
  endif()
endforeach()

if(NOT names)
  message(FATAL_ERROR "no dynamic symbols read from ${LIBRARY}")
endif()
if(offenders)
  message(FATAL_ERROR "${LIBRARY} exports what is not its public API:\n${offenders}")
endif()

set(missing "")
foreach(face "tolmark::calculate(tolmark::Request const&, tolmark::Session&)"
             "tolmark::check_input(std::basic_string_view<char, std::char_traits<char> >, tolmark::LineContext const&)"
             "tolmark::Value::exact_text[abi:cxx11]() const"
             "tolmark::operator*(tolmark::Value const&, tolmark::Value const&)"
             "typeinfo for tolmark::Refused"
             "tolmark::all_refusal_codes")
  list(FIND names "${face}" found)
  if(found EQUAL -1)
    string(APPEND missing "  ${face}\n")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${LIBRARY} does not export:\n${missing}")
endif()
list(LENGTH names count)
message(STATUS "${LIBRARY}: ${count} exported symbols, none of them internal")
