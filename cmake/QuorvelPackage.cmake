# SPDX-License-Identifier: MIT
# Debian packages by CPack, from a tree configured for the /usr prefix with Debian's
# hardening flags (scripts/build-packages.sh makes one). One package per install component:
#   quorvel         the program            quorvel-cli     command line and simulator
#   libtirnash1     the library            libtirnash-dev  header, pkg-config, CMake package
# Runtime dependencies are computed by dpkg-shlibdeps (dpkg-dev), not listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel developers")
set(CPACK_PACKAGE_CONTACT "Quorvel developers <developers@quorvel.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")

if(QUORVEL_GUI)
  set(CPACK_COMPONENTS_ALL program cli library dev)
else()
  set(CPACK_COMPONENTS_ALL cli library dev)
endif()

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME quorvel)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME quorvel-cli)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libtirnash1)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libtirnash-dev)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# shlibs for the library package (only it holds a shared library), and the ldconfig
# trigger that Debian asks of it. CPack also writes postinst/postrm scripts calling ldconfig,
# which the trigger makes redundant: cmake/QuorvelDebFinish.cmake drops them.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# Its symbols file names the four exports, so that programs built against it depend on
# the version that brought the functions they use.
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/libtirnash1.triggers
               ${PROJECT_BINARY_DIR}/packaging/library/triggers COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/libtirnash1.symbols
               ${PROJECT_BINARY_DIR}/packaging/library/symbols COPYONLY)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/packaging/library/triggers ${PROJECT_BINARY_DIR}/packaging/library/symbols)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# What no library link shows: a font with Hangul for the Korean windows, and Qt's own
# translations for its standard buttons (loaded from Qt's folder when there).
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-nanum, qt6-translations-l10n")
# The header is the library's; the program and the command line work without each other,
# though the program's users may want the command line for scripts.
set(CPACK_COMPONENT_DEV_DEPENDS library)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS quorvel-cli)

# What CPack cannot write itself (Multi-Arch, an Installed-Size of what is shipped, no
# ldconfig scripts beside the trigger) is set on the finished packages.
set(CPACK_QUORVEL_MULTIARCH_SAME libtirnash1 libtirnash-dev)
set(CPACK_QUORVEL_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/QuorvelDebFinish.cmake)

set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
"configuration program for ISDN terminal adapters
Quorvel configures an ISDN terminal adapter attached to a serial port: its
data-communication settings, its two telephone ports, its monitor console and
firmware download, and the erasing of its settings. This package holds the
Qt desktop program.")
set(CPACK_COMPONENT_CLI_DESCRIPTION
"command line and simulated adapter for Quorvel
quorvel-cli detects the ISDN terminal adapter and shows, sets, backs up and
restores its settings from scripts or a terminal. quorvel-sim plays the
adapter on pseudo-terminals, for tests and demonstrations without the
hardware.")
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION
"port finder library for Quorvel ISDN adapters
libtirnash finds the serial port on which the ISDN terminal adapter answers
and writes binary values into the registry store that Quorvel uses. It
exports four plain C functions.")
set(CPACK_COMPONENT_DEV_DESCRIPTION
"port finder library for Quorvel ISDN adapters (development files)
The header tirnash.h, the link libtirnash.so, a pkg-config file and a CMake
package for building programs that use libtirnash.")

# Each package carries its copyright file and changelog, as Debian policy asks, the README
# and NEWS, compressed as Debian keeps them (-n: the same text gives the same bytes, which
# Multi-Arch: same packages of two architectures need).
set(QUORVEL_DEB_DOCS ${PROJECT_BINARY_DIR}/packaging/debian-docs)
set(deb_docs)
foreach(doc packaging/debian/changelog:changelog.Debian.gz README.md:README.md.gz packaging/NEWS:NEWS.gz)
  string(REPLACE ":" ";" doc "${doc}")
  list(GET doc 0 source)
  list(GET doc 1 compressed)
  add_custom_command(OUTPUT ${QUORVEL_DEB_DOCS}/${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_DEB_DOCS}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${QUORVEL_DEB_DOCS}/${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND deb_docs ${QUORVEL_DEB_DOCS}/${compressed})
endforeach()
add_custom_target(quorvel_debian_docs ALL DEPENDS ${deb_docs})
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${deb_docs}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
# The C client the tests build against the installed library, as the example to start from.
install(FILES ${PROJECT_SOURCE_DIR}/tests/packaging/consumer/tirnash_probe.c
              ${PROJECT_SOURCE_DIR}/tests/packaging/consumer/CMakeLists.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_DEV_PACKAGE_NAME}/examples
        COMPONENT dev EXCLUDE_FROM_ALL)

include(CPack)
