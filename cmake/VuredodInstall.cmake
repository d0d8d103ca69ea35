# What `cmake --install` puts where: the three shared libraries (versioned), the public headers, the
# CMake package and pkg-config files, the bundled host application with its desktop entry, icon and
# manual page, and the integration guide with the example host. Components: runtime (the
# libraries), dev (everything a build against them needs), host (the application).

include_guard(GLOBAL)
include(CMakePackageConfigHelpers)

set(VUREDOD_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VuRedod)
set(VUREDOD_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/vuredod)
set(VUREDOD_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/libvuredod-dev)

# The libraries carry the major version in their SONAME (libvuredod.so.0). They sit in one folder,
# so each finds the others beside itself wherever the tree was installed.
foreach(library vuredod vuredod-host vuredod-platform)
  set_target_properties(${library} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "$ORIGIN")
  target_include_directories(${library} INTERFACE $<INSTALL_INTERFACE:${VUREDOD_INCLUDE_DIR}>)
endforeach()
# The public headers are C++20 (<span>, <compare>, <bit>).
target_compile_features(vuredod-platform INTERFACE cxx_std_20)
set_target_properties(vuredod-host PROPERTIES EXPORT_NAME host)
set_target_properties(vuredod-platform PROPERTIES EXPORT_NAME platform)
set_target_properties(vuredod-host-app PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

install(TARGETS vuredod vuredod-host vuredod-platform EXPORT VuRedodTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
install(TARGETS vuredod-host-app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)

# vuredod_header_closure(<out-var> <header>...): the headers named (paths from the top of the tree)
# and every header of the project they include, followed to the end. A header is included by its
# path from the top, so the installed tree keeps that layout and resolves the same includes.
function(vuredod_header_closure out_var)
  set(pending ${ARGN})
  set(found)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found)
      continue()
    endif()
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "the public header ${header} is not in the tree")
    endif()
    list(APPEND found ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  list(SORT found)
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# The public headers: the manager a host drives, the host's side that a trading client implements
# (host/*.h), the process code page a host sets and the conversion of the library's texts to UTF-8,
# and the bundled host's own controls that a host leaving its services to libvuredod-host.so calls
# (its application object, proxy, language, symbol directory and feed player). With them, the
# headers they include and nothing more.
file(GLOB host_contracts RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/host/*.h)
vuredod_header_closure(public_headers
  manager/CVuRedodMgr.h ${host_contracts} platform/core/Mbcs.h platform/core/CodePage.h
  host/bundled/AlertCenter.h host/bundled/ProxyControl.h host/bundled/HostSettings.h
  host/bundled/SymbolDirectory.h host/bundled/FeedFile.h host/bundled/FeedFileSource.h host/bundled/FeedPlayer.h)
# A header that gains an include changes the list: configure again then.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${public_headers})
foreach(header IN LISTS public_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${VUREDOD_INCLUDE_DIR}/${folder} COMPONENT dev)
endforeach()

# The CMake package: find_package(VuRedod 0.2 CONFIG REQUIRED) gives VuRedod::vuredod,
# VuRedod::host and VuRedod::platform. Until 1.0 a minor version may break what the one before
# gave, so only the same minor version is compatible.
install(EXPORT VuRedodTargets NAMESPACE VuRedod:: DESTINATION ${VUREDOD_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VuRedodConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/VuRedodConfig.cmake INSTALL_DESTINATION ${VUREDOD_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/VuRedodConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/VuRedodConfig.cmake ${PROJECT_BINARY_DIR}/package/VuRedodConfigVersion.cmake
  DESTINATION ${VUREDOD_CMAKE_DIR} COMPONENT dev)

# pkg-config files, one per library. Their prefix is found from where the file lies, so that a tree
# installed with --prefix (or unpacked elsewhere) needs no edit.
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR} OR IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
  set(pc_prefix ${CMAKE_INSTALL_PREFIX})
  set(pc_libdir ${CMAKE_INSTALL_FULL_LIBDIR})
  set(pc_includedir ${CMAKE_INSTALL_FULL_INCLUDEDIR})
else()
  file(RELATIVE_PATH pc_up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" pc_up "${pc_up}")
  set(pc_prefix "\${pcfiledir}/${pc_up}")
  set(pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
# vuredod_pkg_config(<name> <library> <description> <requires>)
function(vuredod_pkg_config name library description requires)
  set(PC_NAME ${name})
  set(PC_LIBRARY ${library})
  set(PC_DESCRIPTION ${description})
  set(PC_REQUIRES ${requires})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/vuredod.pc.in ${PROJECT_BINARY_DIR}/package/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endfunction()
vuredod_pkg_config(vuredod-platform vuredod-platform
  "Framework runtime of the VuRedod alert library: strings, windows and messages on Qt" "Qt6Core Qt6Widgets")
vuredod_pkg_config(vuredod-host vuredod-host
  "Bundled host services of the VuRedod alert library" "vuredod-platform = ${PROJECT_VERSION}")
vuredod_pkg_config(vuredod vuredod
  "Price-alert library for securities-trading clients"
  "vuredod-host = ${PROJECT_VERSION}, vuredod-platform = ${PROJECT_VERSION}")

# The bundled host application: its desktop entry, icon and manual page (compressed, as man reads
# it and as Debian ships it).
set(host_share ${PROJECT_SOURCE_DIR}/apps/vuredod-host/share)
install(FILES ${host_share}/vuredod-host.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT host)
install(FILES ${host_share}/vuredod-host.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  COMPONENT host)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
configure_file(${host_share}/vuredod-host.1.in ${PROJECT_BINARY_DIR}/package/vuredod-host.1 @ONLY)
set(man_page ${PROJECT_BINARY_DIR}/package/vuredod-host.1.gz)
add_custom_command(OUTPUT ${man_page}
  COMMAND ${GZIP_EXECUTABLE} -9nc ${PROJECT_BINARY_DIR}/package/vuredod-host.1 > ${man_page}
  DEPENDS ${PROJECT_BINARY_DIR}/package/vuredod-host.1 COMMENT "Compressing the manual page")
add_custom_target(vuredod-man-page ALL DEPENDS ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT host)

# The integration guide and the example host, for whoever builds on the library, with the README,
# which the guide refers to for the formats of symbol and feed files.
install(FILES ${PROJECT_SOURCE_DIR}/docs/integrating.md ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${VUREDOD_DOC_DIR}
  COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/minimal-host DESTINATION ${VUREDOD_DOC_DIR}/examples COMPONENT dev)
