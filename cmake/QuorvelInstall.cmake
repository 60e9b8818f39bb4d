# SPDX-License-Identifier: MIT
# Install rules, in four components that the Debian packages follow:
#   program  quorvel, its desktop entry, icons, AppStream metainfo, manual page
#   cli      quorvel-cli and quorvel-sim, their manual pages, bash completion
#   library  libtirnash.so.1
#   dev      tirnash.h, libtirnash.so, tirnash.pc, the CMake package TirnashConfig
# Everything the program shows (pictures, help texts) is compiled in, so nothing here
# depends on where the build tree was.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUORVEL_APP_ID org.quorvel.Quorvel)
set(QUORVEL_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(QUORVEL_GENERATED ${PROJECT_BINARY_DIR}/packaging)

# ---- programs ----
install(TARGETS quorvel-cli quorvel-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(FILES ${QUORVEL_PACKAGING}/quorvel-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quorvel-cli COMPONENT cli)

if(QUORVEL_GUI)
  install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  install(FILES ${QUORVEL_PACKAGING}/${QUORVEL_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
  install(FILES ${QUORVEL_PACKAGING}/${QUORVEL_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)
  foreach(side 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/icon_${side}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
            RENAME ${QUORVEL_APP_ID}.png COMPONENT program)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/resources/pictures/icon.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${QUORVEL_APP_ID}.svg COMPONENT program)
endif()

# ---- manual pages: roff in the tree, compressed as Debian keeps them ----
set(manual_pages quorvel-cli.1 quorvel-sim.1)
if(QUORVEL_GUI)
  list(APPEND manual_pages quorvel.1)
endif()
set(compressed_pages)
foreach(page IN LISTS manual_pages)
  set(source ${QUORVEL_PACKAGING}/man/${page})
  set(compressed ${QUORVEL_GENERATED}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_GENERATED}/man
    # -n: no name or time stamp inside, so the same page gives the same bytes.
    COMMAND gzip -9n -c ${source} > ${compressed}
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed_pages ${compressed})
  if(page STREQUAL "quorvel.1")
    set(component program)
  else()
    set(component cli)
  endif()
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()
add_custom_target(quorvel_manual_pages ALL DEPENDS ${compressed_pages})

# ---- libtirnash ----
# The header as a full path: installed from here, not from the target's folder.
set_target_properties(tirnash PROPERTIES PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/portfinder/tirnash.h)
install(TARGETS tirnash EXPORT TirnashTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_SKIP
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS tirnash
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev NAMELINK_ONLY)

set(cmake_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tirnash)
install(EXPORT TirnashTargets NAMESPACE Tirnash:: DESTINATION ${cmake_package_dir} COMPONENT dev)
get_target_property(tirnash_version tirnash VERSION)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TirnashConfig.cmake.in
  ${QUORVEL_GENERATED}/TirnashConfig.cmake INSTALL_DESTINATION ${cmake_package_dir})
write_basic_package_version_file(${QUORVEL_GENERATED}/TirnashConfigVersion.cmake
  VERSION ${tirnash_version} COMPATIBILITY SameMajorVersion)
install(FILES ${QUORVEL_GENERATED}/TirnashConfig.cmake ${QUORVEL_GENERATED}/TirnashConfigVersion.cmake
        DESTINATION ${cmake_package_dir} COMPONENT dev)

# tirnash.pc names absolute folders, so it is written when installing, for the prefix of
# that install (cmake --install --prefix, or /usr inside the Debian package).
install(CODE "
  set(TIRNASH_VERSION \"${tirnash_version}\")
  set(TIRNASH_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(TIRNASH_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  foreach(dir TIRNASH_LIBDIR TIRNASH_INCLUDEDIR)
    if(NOT IS_ABSOLUTE \"\${\${dir}}\")
      set(\${dir} \"\\\${prefix}/\${\${dir}}\")
    endif()
  endforeach()
  set(TIRNASH_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/tirnash.pc.in\" \"${QUORVEL_GENERATED}/tirnash.pc\" @ONLY)
" COMPONENT dev)
install(FILES ${QUORVEL_GENERATED}/tirnash.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# The way back: removes the files of the last install of this build.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/QuorvelUninstall.cmake
  COMMENT "Removing the installed files" VERBATIM)
