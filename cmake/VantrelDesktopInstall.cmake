# SPDX-License-Identifier: LGPL-2.1-or-later
# Run at install time by vantrel_install_desktop_entry(): installs the desktop
# file VANTREL_DESKTOP_FILE to VANTREL_DATADIR/applications with its Exec lines
# that start with VANTREL_PROGRAM naming the installed program, and writes the
# D-Bus service file for the bus name VANTREL_SERVICE that starts it. The
# program is VANTREL_PROGRAM in VANTREL_BINDIR (relative to the prefix, or
# absolute), where this install puts it.
foreach(kind BINDIR DATADIR)
    if(IS_ABSOLUTE "${VANTREL_${kind}}")
        set(${kind} "${VANTREL_${kind}}")
    else()
        set(${kind} "${CMAKE_INSTALL_PREFIX}/${VANTREL_${kind}}")
    endif()
endforeach()
set(program "${BINDIR}/${VANTREL_PROGRAM}")

get_filename_component(name "${VANTREL_DESKTOP_FILE}" NAME)
# Read whole: its lists (Categories=Office;) hold CMake's list separator.
file(READ "${VANTREL_DESKTOP_FILE}" desktop)
set(desktop "\n${desktop}")
string(REPLACE "\nExec=${VANTREL_PROGRAM}\n" "\nExec=${program}\n" desktop "${desktop}")
string(REPLACE "\nExec=${VANTREL_PROGRAM} " "\nExec=${program} " desktop "${desktop}")
string(SUBSTRING "${desktop}" 1 -1 desktop)

foreach(file_and_content "applications/${name}|desktop" "dbus-1/services/${VANTREL_SERVICE}.service|service")
    string(REPLACE "|" ";" file_and_content "${file_and_content}")
    list(GET file_and_content 0 file)
    list(GET file_and_content 1 content)
    set(file "$ENV{DESTDIR}${DATADIR}/${file}")
    if(content STREQUAL "service")
        set(content "[D-BUS Service]\nName=${VANTREL_SERVICE}\nExec=${program}\n")
    else()
        set(content "${desktop}")
    endif()
    message(STATUS "Installing: ${file}")
    file(WRITE "${file}" "${content}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
endforeach()
