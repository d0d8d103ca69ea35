# The Debian packages, one per install component, made by `cpack -G DEB` in a build folder configured
# with -DCMAKE_INSTALL_PREFIX=/usr (so that the libraries go to Debian's multiarch folder):
# libvuredod0 (runtime), libvuredod-dev (dev) and vuredod-host (host).

include_guard(GLOBAL)

set(VUREDOD_MAINTAINER "VuRedod maintainers <maintainers@users.noreply.c-seed-73066aef.example>"
    CACHE STRING "Maintainer of the Debian packages")
set(VUREDOD_DEB_RELEASE 1 CACHE STRING "Debian revision of the packages")
set(VUREDOD_DEB_VERSION ${PROJECT_VERSION}-${VUREDOD_DEB_RELEASE})
set(runtime_package libvuredod${PROJECT_VERSION_MAJOR})

# Every package carries its copyright and changelog in /usr/share/doc/<package>. They belong to the
# packages only, not to a plain `cmake --install`.
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${PROJECT_BINARY_DIR}/package/changelog.Debian @ONLY)
execute_process(COMMAND ${GZIP_EXECUTABLE} -9nf ${PROJECT_BINARY_DIR}/package/changelog.Debian COMMAND_ERROR_IS_FATAL ANY)
foreach(component_package IN ITEMS "runtime;${runtime_package}" "dev;libvuredod-dev" "host;vuredod-host")
  list(GET component_package 0 component)
  list(GET component_package 1 package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vuredod)
set(CPACK_PACKAGE_VENDOR VuRedod)
set(CPACK_PACKAGE_CONTACT ${VUREDOD_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev host)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VUREDOD_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SOURCE vuredod)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VUREDOD_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The Debian packages a binary needs come from dpkg-shlibdeps; our own libraries are found in the
# build folder and left to the explicit dependencies on libvuredod0 below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
foreach(library vuredod vuredod-host vuredod-platform)
  get_target_property(folder ${library} BINARY_DIR)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${folder})
endforeach()

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${runtime_package})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The libraries' shlibs file (for the packages built against them) and the loader cache's trigger.
# Within a major version each library keeps what it exported, so a later package serves as well.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "price-alert library for securities-trading clients
VuRedod keeps a trader's alert conditions per symbol, evaluates them against
every live quote the market-data proxy delivers, records the alerts that fire
in a daily history and reports them to the host's alert center, with a history
window and a settings dialog.
.
This package holds the shared libraries: the alert library (libvuredod), the
bundled host services it runs on without a trading client (libvuredod-host),
and the framework runtime on Qt that both share (libvuredod-platform).")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libvuredod-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${runtime_package} (= ${VUREDOD_DEB_VERSION}), qt6-base-dev, libboost-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION "price-alert library for securities-trading clients - development files
VuRedod keeps a trader's alert conditions per symbol, evaluates them against
every live quote the market-data proxy delivers and reports the alerts that
fire to the host.
.
This package holds what a trading client builds against: the headers of the
alert manager and of the host services, the CMake package (VuRedod::vuredod,
VuRedod::host, VuRedod::platform), pkg-config files, the integration guide and
an example host.")

set(CPACK_DEBIAN_HOST_PACKAGE_NAME vuredod-host)
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_HOST_PACKAGE_DEPENDS "${runtime_package} (= ${VUREDOD_DEB_VERSION})")
set(CPACK_DEBIAN_HOST_PACKAGE_RECOMMENDS fonts-noto-cjk)
set(CPACK_DEBIAN_HOST_DESCRIPTION "bundled host of the VuRedod price-alert library
vuredod-host runs the VuRedod alert library as a trading client would: it plays
a simulated market session or a recorded feed file through the alert manager,
prints every alert that fires and shows the alert history window, the alert
settings and a watch list, in Traditional or Simplified Chinese. With
--headless it runs without a display.")

include(CPack)
