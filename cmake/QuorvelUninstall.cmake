# SPDX-License-Identifier: MIT
# Removes what the last `cmake --install` of this build wrote, as listed in its
# install_manifest.txt (DESTDIR honoured). Folders stay: some may have been there before.
#   cmake --build <build> --target uninstall
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${MANIFEST} is missing (install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
set(failed)
foreach(file IN LISTS installed)
  set(path "$ENV{DESTDIR}${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    if(EXISTS "${path}" OR IS_SYMLINK "${path}")
      list(APPEND failed "${path}")
    else()
      message(STATUS "Removed: ${path}")
    endif()
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n  " failed)
  message(FATAL_ERROR "could not remove:\n  ${failed}")
endif()
