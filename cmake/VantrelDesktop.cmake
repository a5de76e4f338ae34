# SPDX-License-Identifier: LGPL-2.1-or-later
# Installing programs so that they run from any prefix, and their launcher
# entries.
#
#   vantrel_set_install_rpath(<target> [DESTINATION <dir>])
#
# Gives the installed <target> a run path relative to its own folder
# ($ORIGIN) to the library folder of the prefix it is installed in, so that a
# program installed in $HOME/vantrel finds the libraries there with nothing
# set by hand, whatever the prefix given to cmake --install. DESTINATION is
# where the target is installed, relative to the prefix: by default the
# binary folder for a program, the library folder for a library.
# vantrel_add_program() sets it for its program itself.
#
#   vantrel_install_desktop_entry(<program> DESKTOP_FILE <file> [SERVICE <bus name>])
#
# Installs <file> to share/applications and a D-Bus service file that starts
# the installed <program> when a launcher activates the bus name, so that
# DBusActivatable=true works. Both are written at install time, so that they
# name the program where this install puts it, also when the prefix is given
# only then (cmake --install --prefix): the service file's Exec, and the
# desktop file's Exec lines that start with the program's bare name, for
# launchers that start it without the bus and a prefix that is not on PATH. The bus name is the
# desktop file's name without ".desktop", which the desktop conventions
# require anyway; SERVICE checks it against the program's bus name. On
# Windows, which has neither, it installs nothing.

include_guard(GLOBAL)
include(GNUInstallDirs)

function(vantrel_set_install_rpath target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DESTINATION" "")
    if(NOT ARG_DESTINATION)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            set(ARG_DESTINATION ${CMAKE_INSTALL_BINDIR})
        else()
            set(ARG_DESTINATION ${CMAKE_INSTALL_LIBDIR})
        endif()
    endif()
    # Both relative to the same made-up prefix: only the way between them counts.
    foreach(kind destination libdir)
        if(kind STREQUAL "destination")
            set(dir ${ARG_DESTINATION})
        else()
            set(dir ${CMAKE_INSTALL_LIBDIR})
        endif()
        if(NOT IS_ABSOLUTE "${dir}")
            set(dir "/prefix/${dir}")
        endif()
        set(${kind} ${dir})
    endforeach()
    file(RELATIVE_PATH relative ${destination} ${libdir})
    if(relative STREQUAL "")
        set(rpath "$ORIGIN")
    else()
        set(rpath "$ORIGIN/${relative}")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY INSTALL_RPATH "${rpath}")
endfunction()

set(_VANTREL_DESKTOP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VantrelDesktopInstall.cmake)

function(vantrel_install_desktop_entry program)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DESKTOP_FILE;SERVICE" "")
    if(NOT ARG_DESKTOP_FILE)
        message(FATAL_ERROR "vantrel_install_desktop_entry(${program}): DESKTOP_FILE is needed")
    endif()
    get_filename_component(desktop_file ${ARG_DESKTOP_FILE} ABSOLUTE)
    get_filename_component(name ${desktop_file} NAME)
    string(REGEX REPLACE "\\.desktop$" "" service "${name}")
    if(service STREQUAL name)
        message(FATAL_ERROR "vantrel_install_desktop_entry(${program}): ${name} does not end in .desktop")
    endif()
    if(ARG_SERVICE AND NOT ARG_SERVICE STREQUAL service)
        message(FATAL_ERROR "vantrel_install_desktop_entry(${program}): the desktop file must be named "
                            "${ARG_SERVICE}.desktop, after the bus name, for launchers to find the program on the bus")
    endif()
    # Launcher entries and bus activation are the freedesktop.org desktop's.
    if(WIN32)
        return()
    endif()
    install(CODE "set(VANTREL_SERVICE \"${service}\")
        set(VANTREL_PROGRAM \"${program}\")
        set(VANTREL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
        set(VANTREL_DESKTOP_FILE \"${desktop_file}\")
        set(VANTREL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
        include(\"${_VANTREL_DESKTOP_SCRIPT}\")")
endfunction()
