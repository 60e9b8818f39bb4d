# SPDX-License-Identifier: MIT
# What lupdate reads: every folder whose texts reach a window (the windows, the shell and
# the cores whose messages they show), and how it reads the cores' QUORVEL_TEXT marker.
# scripts/update-translations reads this file too, so both agree.
set(QUORVEL_TRANSLATION_FOLDERS
  app ui datacomm phone monitor link platform backup)
set(QUORVEL_LUPDATE_OPTIONS
  -tr-function-alias QT_TRANSLATE_NOOP+=QUORVEL_TEXT -locations none -no-ui-lines)
set(QUORVEL_TRANSLATION_SOURCES "")
foreach(folder IN LISTS QUORVEL_TRANSLATION_FOLDERS)
  file(GLOB_RECURSE found
    ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h
    ${PROJECT_SOURCE_DIR}/${folder}/*.ui)
  list(APPEND QUORVEL_TRANSLATION_SOURCES ${found})
endforeach()
list(SORT QUORVEL_TRANSLATION_SOURCES)
