# SPDX-License-Identifier: MIT
# CPack post-build script: finishes each Debian package where CPack 3.25 cannot.
#   - Multi-Arch: same for the packages named in CPACK_QUORVEL_MULTIARCH_SAME;
#   - no postinst/postrm calling ldconfig (the library's ldconfig trigger does that job);
#   - Installed-Size counted as dpkg-gencontrol does: each file in KiB rounded up, 1 for
#     each folder or link (CPack counts the staging tree, unstripped files included).
# Refuses a tree not configured for /usr: its library would not be in the multiarch folder.
if(NOT CPACK_QUORVEL_INSTALL_PREFIX STREQUAL "/usr")
  file(REMOVE ${CPACK_PACKAGE_FILES})
  message(FATAL_ERROR "The packages come from a tree configured with -DCMAKE_INSTALL_PREFIX=/usr "
    "(this one has ${CPACK_QUORVEL_INSTALL_PREFIX}): use scripts/build-packages.sh")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${err}")
  endif()
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  get_filename_component(name "${deb}" NAME)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/finish/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(MAKE_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}/finish")
  run(dpkg-deb -R "${deb}" "${tree}")

  foreach(script postinst postrm)
    if(EXISTS "${tree}/DEBIAN/${script}")
      file(READ "${tree}/DEBIAN/${script}" text)
      string(REGEX REPLACE "#![^\n]*\n|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|ldconfig|fi|[ \t\n]" "" rest "${text}")
      if(NOT rest STREQUAL "")
        message(FATAL_ERROR "${name}: ${script} does more than call ldconfig:\n${text}")
      endif()
      file(REMOVE "${tree}/DEBIAN/${script}")
    endif()
  endforeach()

  set(kib 0)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^${tree}/DEBIAN(/|$)")
      continue()
    endif()
    if(IS_SYMLINK "${entry}" OR IS_DIRECTORY "${entry}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${entry}" bytes)
      math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()

  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  string(REGEX MATCH "Package: ([^\n]+)" _ "${control}")
  if(CMAKE_MATCH_1 IN_LIST CPACK_QUORVEL_MULTIARCH_SAME AND NOT control MATCHES "\nMulti-Arch:")
    string(REGEX REPLACE "(Architecture: [^\n]+\n)" "\\1Multi-Arch: same\n" control "${control}")
  endif()
  file(WRITE "${tree}/DEBIAN/control" "${control}")

  file(REMOVE "${deb}")
  run(dpkg-deb --root-owner-group -Zxz --build "${tree}" "${deb}")
  file(REMOVE_RECURSE "${tree}")
endforeach()
