# Runs at install time, from install(CODE): writes the template VANTREL_TEMPLATE
# to VANTREL_DESTINATION (relative to the install prefix) with @VANTREL_DESKTOP_EXEC@
# the program VANTREL_PROGRAM in VANTREL_BINDIR (relative to the prefix, or
# absolute), so that the file names the program where this install puts it,
# also when the prefix is given only now (cmake --install --prefix).
if(IS_ABSOLUTE "${VANTREL_BINDIR}")
    set(VANTREL_DESKTOP_EXEC "${VANTREL_BINDIR}/${VANTREL_PROGRAM}")
else()
    set(VANTREL_DESKTOP_EXEC "${CMAKE_INSTALL_PREFIX}/${VANTREL_BINDIR}/${VANTREL_PROGRAM}")
endif()
if(IS_ABSOLUTE "${VANTREL_DESTINATION}")
    set(file "$ENV{DESTDIR}${VANTREL_DESTINATION}")
else()
    set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VANTREL_DESTINATION}")
endif()
message(STATUS "Installing: ${file}")
configure_file("${VANTREL_TEMPLATE}" "${file}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
