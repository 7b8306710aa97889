# Installs the build into a scratch prefix, as the Debian package does, and checks what lands
# there with the desktop's own tools: exactly the office program's files (no tests, benchmarks,
# backup service or libraries), a menu entry desktop-file-validate accepts whose program, icon
# and file type are the installed ones, a MIME definition update-mime-database turns into the
# *.bdk glob under the type the program registers itself, and an icon that is well-formed SVG.
#
#   cmake -DBUILD=<build> -DSRC=<source> -DPREFIX=<scratch> -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var BUILD SRC PREFIX)
  if(NOT ${var})
    message(FATAL_ERROR "check_install.cmake needs -D${var}=...")
  endif()
endforeach()

function(require_tool out name package)
  find_program(${out} ${name})
  if(NOT ${out})
    message(FATAL_ERROR "${name} is missing (Debian package ${package}; scripts/setup.sh)")
  endif()
endfunction()
require_tool(DESKTOP_VALIDATE desktop-file-validate desktop-file-utils)
require_tool(UPDATE_MIME update-mime-database shared-mime-info)
require_tool(XMLLINT xmllint libxml2-utils)

# Runs a command; stops the test with its output when it fails. OUT gets what it printed.
function(run out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  if(NOT rc EQUAL 0)
    string(JOIN " " line ${ARGN})
    message(FATAL_ERROR "${line} failed (${rc}):\n${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The value of KEY in the [Desktop Entry] of FILE, read whole: its ";" are not list separators.
function(desktop_key out file key)
  file(READ ${file} text)
  string(REGEX MATCHALL "(^|\n)${key}=" lines "${text}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${file}: ${count} lines for ${key}, expected 1")
  endif()
  string(REGEX MATCH "(^|\n)${key}=([^\n]*)" line "${text}")
  set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run(install_log ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})

set(expected
  bin/brendok
  bin/brendok-cli
  share/applications/ordanix.desktop
  share/icons/hicolor/scalable/apps/ordanix.svg
  share/mime/packages/ordanix-bdk.xml
  share/doc/ordanix/README.md
  share/doc/ordanix/copyright
  share/doc/ordanix/changelog.gz)
# The updater is installed when the build has it, never asked for otherwise.
if(EXISTS ${BUILD}/bin/novatrix)
  list(APPEND expected bin/novatrix)
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
foreach(file IN LISTS expected)
  if(NOT file IN_LIST installed)
    message(FATAL_ERROR "not installed: ${file}\n${install_log}")
  endif()
endforeach()
foreach(file IN LISTS installed)
  if(NOT file IN_LIST expected)
    message(FATAL_ERROR "installed but not part of the office program: ${file}")
  endif()
endforeach()
foreach(program IN LISTS expected)
  if(program MATCHES "^bin/")
    run(ignored test -x ${PREFIX}/${program})
  endif()
endforeach()

run(ignored gzip -t ${PREFIX}/share/doc/ordanix/changelog.gz)

# The menu entry: valid with no warning or hint, and naming what was installed beside it.
set(entry ${PREFIX}/share/applications/ordanix.desktop)
run(complaints ${DESKTOP_VALIDATE} ${entry})
if(NOT complaints STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate ${entry}:\n${complaints}")
endif()
desktop_key(exec ${entry} Exec)
string(REGEX REPLACE " .*" "" exec_program "${exec}")
if(NOT EXISTS ${PREFIX}/bin/${exec_program})
  message(FATAL_ERROR "the menu entry runs ${exec_program}, which is not installed in bin/")
endif()
desktop_key(icon ${entry} Icon)
if(NOT EXISTS ${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg)
  message(FATAL_ERROR "the menu entry shows icon ${icon}, which is not installed")
endif()

# The file type: the name the program registers per user at start-up, which the menu entry
# claims and the MIME definition describes.
file(STRINGS ${SRC}/src/app/file_association.h mime_line REGEX "kBackupMimeType = \"")
string(REGEX REPLACE ".*kBackupMimeType = \"([^\"]+)\".*" "\\1" mime_type "${mime_line}")
if(mime_type STREQUAL "")
  message(FATAL_ERROR "kBackupMimeType not found in src/app/file_association.h")
endif()
desktop_key(entry_types ${entry} MimeType)
if(NOT entry_types STREQUAL "${mime_type};")
  message(FATAL_ERROR "the menu entry opens '${entry_types}', the program registers ${mime_type}")
endif()
run(ignored ${UPDATE_MIME} ${PREFIX}/share/mime)
file(STRINGS ${PREFIX}/share/mime/globs2 globs REGEX ":${mime_type}:\\*\\.bdk$")
if(NOT globs)
  message(FATAL_ERROR "update-mime-database gave no *.bdk glob for ${mime_type}")
endif()
file(STRINGS ${PREFIX}/share/mime/icons type_icons REGEX "^${mime_type}:${icon}$")
if(NOT type_icons)
  message(FATAL_ERROR "the file type ${mime_type} does not show the icon ${icon}")
endif()

# The icon: well-formed SVG drawn on the 256 x 256 grid the desktop scales from.
set(svg ${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg)
run(ignored ${XMLLINT} --noout ${svg})
run(view_box ${XMLLINT} --xpath "string(/*[local-name()='svg']/@viewBox)" ${svg})
string(STRIP "${view_box}" view_box)
if(NOT view_box STREQUAL "0 0 256 256")
  message(FATAL_ERROR "${svg}: viewBox '${view_box}', expected '0 0 256 256'")
endif()
