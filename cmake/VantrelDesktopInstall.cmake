# SPDX-License-Identifier: LGPL-2.1-or-later
# Run at install time by vantrel_install_desktop_entry(): writes the D-Bus
# service file VANTREL_DESTINATION (relative to the install prefix) for the
# bus name VANTREL_SERVICE, starting VANTREL_PROGRAM in VANTREL_BINDIR
# (relative to the prefix, or absolute), where this install puts it.
if(IS_ABSOLUTE "${VANTREL_BINDIR}")
    set(program "${VANTREL_BINDIR}/${VANTREL_PROGRAM}")
else()
    set(program "${CMAKE_INSTALL_PREFIX}/${VANTREL_BINDIR}/${VANTREL_PROGRAM}")
endif()
if(IS_ABSOLUTE "${VANTREL_DESTINATION}")
    set(file "$ENV{DESTDIR}${VANTREL_DESTINATION}")
else()
    set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VANTREL_DESTINATION}")
endif()
message(STATUS "Installing: ${file}")
file(WRITE "${file}" "[D-BUS Service]\nName=${VANTREL_SERVICE}\nExec=${program}\n")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
