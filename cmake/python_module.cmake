# Finds what the Python module needs and adds it. Each missing piece is named by the Debian
# package that provides it: fatal when the tests are on (they would otherwise skip the module's
# suite without a word), a notice otherwise.
if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The interpreter the module is built for")
endif()

set(TOLMARK_PYTHON_MISSING "")
find_package(Python 3 COMPONENTS Interpreter Development.Module)
if(NOT Python_Interpreter_FOUND)
  list(APPEND TOLMARK_PYTHON_MISSING python3)
elseif(NOT Python_Development.Module_FOUND)
  list(APPEND TOLMARK_PYTHON_MISSING python3-dev)
endif()
find_package(pybind11 CONFIG QUIET)
if(NOT pybind11_FOUND)
  list(APPEND TOLMARK_PYTHON_MISSING pybind11-dev)
endif()
if(Python_Interpreter_FOUND)
  execute_process(COMMAND ${Python_EXECUTABLE} -c "import numpy"
                  RESULT_VARIABLE TOLMARK_NUMPY_STATUS OUTPUT_QUIET ERROR_QUIET)
  if(NOT TOLMARK_NUMPY_STATUS EQUAL 0)
    list(APPEND TOLMARK_PYTHON_MISSING python3-numpy)
  endif()
endif()

if(TOLMARK_PYTHON_MISSING)
  list(JOIN TOLMARK_PYTHON_MISSING " " TOLMARK_PYTHON_MISSING)
  set(TOLMARK_PYTHON_INSTALL_HINT
      "`scripts/bootstrap python` installs them (or `apt-get install ${TOLMARK_PYTHON_MISSING}`)")
  if(TOLMARK_TESTS)
    message(FATAL_ERROR
      "The Python module and its tests need the Debian packages ${TOLMARK_PYTHON_MISSING} "
      "(for ${Python_EXECUTABLE}): ${TOLMARK_PYTHON_INSTALL_HINT}; or configure with "
      "-DTOLMARK_PYTHON=OFF to build and test without the module.")
  endif()
  message(STATUS "Not building the Python module, which needs the Debian packages "
                 "${TOLMARK_PYTHON_MISSING}: ${TOLMARK_PYTHON_INSTALL_HINT}.")
else()
  add_subdirectory(python)
  # pip's own build of the module (pyproject.toml) into a virtual environment, then an import.
  if(TOLMARK_TESTS)
    add_test(NAME python.pip_install
      COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/check_pip_install ${CMAKE_SOURCE_DIR}
              ${Python_EXECUTABLE})
    set_tests_properties(python.pip_install PROPERTIES TIMEOUT 1500)
  endif()
endif()
