# The engine as a library: tolmark::engine (static, what the executables link) and
# tolmark::engine_shared (with a SONAME), both named libtolmark and packed from the same
# objects; the public headers; a CMake package and a pkg-config file for programs outside this
# tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The version, for the headers and the programs: derived from project(VERSION), the one copy.
configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in
               ${CMAKE_BINARY_DIR}/include/tolmark/version.h @ONLY)

# The shared library exports the public faces alone: the declarations of include/tolmark/ that
# carry TOLMARK_API (tolmark/export.h). Everything else, the solvers, tolmark::detail and the
# Eigen code they instantiate, is hidden, so that no program comes to depend on it.
foreach(layer tolmark_math tolmark_notation tolmark_engine_objects tolmark_api_objects)
  set_target_properties(${layer} PROPERTIES POSITION_INDEPENDENT_CODE ON
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # The executables link these objects statically: calls between them need not stay
  # replaceable at load time, so the compiler may inline them as it would without -fPIC.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${layer} PRIVATE -fno-semantic-interposition)
  endif()
endforeach()
target_include_directories(tolmark_notation PUBLIC $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/include>)

function(tolmark_library target kind export_name)
  add_library(${target} ${kind})
  add_library(tolmark::${export_name} ALIAS ${target})
  # Linked directly, the layers give their objects; inside this tree their internal headers
  # and Eigen come along too, for the tests and benchmarks. An installed copy needs neither,
  # as no public header includes them.
  target_link_libraries(${target} PUBLIC $<BUILD_INTERFACE:tolmark_math>
                                          $<BUILD_INTERFACE:tolmark_notation>
                                          $<BUILD_INTERFACE:tolmark_engine_objects>
                                          $<BUILD_INTERFACE:tolmark_api_objects>)
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME tolmark EXPORT_NAME ${export_name})
endfunction()

tolmark_library(tolmark_engine STATIC engine)
set(TOLMARK_LIBRARIES tolmark_engine)
# The fuzzers link the static library alone; a shared one built with their instrumentation
# would serve nobody.
if(NOT TOLMARK_FUZZ)
  tolmark_library(tolmark_engine_shared SHARED engine_shared)
  set_target_properties(tolmark_engine_shared PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  # Only names in namespace tolmark reach its dynamic symbol table (the visibility decides which).
  set(version_script ${CMAKE_SOURCE_DIR}/cmake/libtolmark.map)
  target_link_options(tolmark_engine_shared PRIVATE LINKER:--version-script=${version_script})
  set_property(TARGET tolmark_engine_shared APPEND PROPERTY LINK_DEPENDS ${version_script})
  list(APPEND TOLMARK_LIBRARIES tolmark_engine_shared)
endif()

install(TARGETS ${TOLMARK_LIBRARIES} EXPORT TolmarkTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/tolmark ${CMAKE_BINARY_DIR}/include/tolmark
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")

set(TOLMARK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tolmark)
install(EXPORT TolmarkTargets NAMESPACE tolmark:: DESTINATION ${TOLMARK_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/TolmarkConfig.cmake.in
  ${CMAKE_BINARY_DIR}/TolmarkConfig.cmake INSTALL_DESTINATION ${TOLMARK_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TolmarkConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TolmarkConfig.cmake ${CMAKE_BINARY_DIR}/TolmarkConfigVersion.cmake
  DESTINATION ${TOLMARK_CMAKE_DIR})

# pkg-config: the prefix is found from where the file lies, so that an install with
# `cmake --install --prefix` elsewhere is still right.
file(RELATIVE_PATH TOLMARK_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" TOLMARK_PC_TO_PREFIX "${TOLMARK_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/tolmark.pc.in ${CMAKE_BINARY_DIR}/tolmark.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tolmark.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
