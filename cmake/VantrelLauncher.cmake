# SPDX-License-Identifier: LGPL-2.1-or-later
# vantrel_add_program(): a single-instance program built as a small launcher
# and the full program.
#
#   vantrel_add_program(<target> APPLICATION_NAME <name> SOURCES <source>...
#                       [OPTIONS <option>...]
#                       [HANDED_OVER_MESSAGE <text>] [HAND_OVER_FAILED_MESSAGE <text>]
#                       [HAND_OVER_TIMEOUT <milliseconds>] [INSTALL])
#
# <target> is the program users start: a small executable without Qt that
# hands a later start over to the running instance itself. The full program,
# <target>_program, is a module made of SOURCES, with the program's main();
# link it to what the program needs with target_link_libraries(). The
# launcher runs that main() whenever it does not hand over itself.
#
# APPLICATION_NAME is the name the program gives its ZoAboutData. OPTIONS are
# the program's own command-line options, one argument each: its names
# separated by "|", and a trailing "=" when it takes a value ("a|add=",
# "quiet"). HANDED_OVER_MESSAGE is what the program prints on standard output
# after handing over (nothing without it), HAND_OVER_FAILED_MESSAGE what it prints on standard
# error when the instance answers non-zero or tells that the request failed,
# which then is its exit status (without it, the answer is not looked at). HAND_OVER_TIMEOUT is the
# program's setHandOverTimeout() (60000 by default). INSTALL installs the
# launcher to the binary folder and the module to lib/vantrel-programs, with a
# run path to the libraries of the prefix it is installed in, so that the
# installed program runs from any prefix with nothing set by hand. Nothing is
# written outside the build folder.

# On Windows, where the program does not hand over through a session bus
# the launcher could use, <target> is the plain program and <target>_program
# names the same executable.

include_guard(GLOBAL)
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/VantrelDesktop.cmake)

# The launcher speaks to the bus through libdbus-1: looked for when a program
# is built, so that a project that builds none does not need it.
function(_vantrel_launcher_find_dbus)
    if(TARGET PkgConfig::VantrelLauncherDBus)
        return()
    endif()
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(VantrelLauncherDBus QUIET IMPORTED_TARGET GLOBAL dbus-1)
    endif()
    if(NOT TARGET PkgConfig::VantrelLauncherDBus)
        message(FATAL_ERROR "vantrel_add_program() builds a launcher on libdbus-1, and needs its development "
                            "files and pkg-config to find them (Debian: apt install libdbus-1-dev pkg-config).")
    endif()
endfunction()

# The launcher's source and the protocol header it shares with the library:
# installed beside this file, in the library's tree in src/.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/vantrellauncher.cpp)
    set(VANTREL_LAUNCHER_SOURCE ${CMAKE_CURRENT_LIST_DIR}/vantrellauncher.cpp)
    set(VANTREL_LAUNCHER_PROTOCOL_DIR ${CMAKE_CURRENT_LIST_DIR})
else()
    set(VANTREL_LAUNCHER_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../src/launcher/vantrellauncher.cpp)
    set(VANTREL_LAUNCHER_PROTOCOL_DIR ${CMAKE_CURRENT_LIST_DIR}/../src/uniqueapp)
endif()
# Qt's platform plugin when nothing else chooses one: the launcher decides by
# it whether a start carries the window-activation token.
set(VANTREL_LAUNCHER_DEFAULT_PLATFORM "xcb" CACHE STRING "Qt's default platform plugin")

function(_vantrel_launcher_c_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(vantrel_add_program target)
    # PARSE_ARGV keeps a ';' in a message as it is.
    cmake_parse_arguments(PARSE_ARGV 1 ARG "INSTALL"
        "APPLICATION_NAME;HANDED_OVER_MESSAGE;HAND_OVER_FAILED_MESSAGE;HAND_OVER_TIMEOUT" "SOURCES;OPTIONS")
    if(NOT ARG_APPLICATION_NAME MATCHES "^[A-Za-z0-9_.-]+$")
        message(FATAL_ERROR "vantrel_add_program(${target}): APPLICATION_NAME must be ASCII letters, digits, '_', '.' or '-'")
    endif()
    if(NOT ARG_HAND_OVER_TIMEOUT)
        set(ARG_HAND_OVER_TIMEOUT 60000)
    endif()
    if(WIN32)
        add_executable(${target}_program ${ARG_SOURCES})
        set_target_properties(${target}_program PROPERTIES OUTPUT_NAME ${target})
        add_custom_target(${target} ALL DEPENDS ${target}_program)
        if(ARG_INSTALL)
            install(TARGETS ${target}_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        endif()
        return()
    endif()
    _vantrel_launcher_find_dbus()
    if(DEFINED VantrelInterface_ORGANISATION_PREFIX)
        set(prefix ${VantrelInterface_ORGANISATION_PREFIX})
    else()
        set(prefix ${VANTRELINTERFACE_ORGANISATION_PREFIX})
    endif()

    # The module's place once installed, relative to the launcher's folder.
    file(RELATIVE_PATH module_dir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/vantrel-programs)
    if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
        set(launcher_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    else()
        set(launcher_dir ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    # In the build tree the module lies at the same place relative to the
    # launcher, unless that is outside the build folder (a project whose
    # programs are at the top of its build folder): then it lies in
    # vantrel-programs/ beside the launcher, and the launcher that is
    # installed is a second one, built for the installed layout.
    set(build_module_dir ${module_dir})
    cmake_path(ABSOLUTE_PATH build_module_dir BASE_DIRECTORY ${launcher_dir} NORMALIZE
               OUTPUT_VARIABLE build_module_path)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${build_module_path}" NORMALIZE module_in_build_folder)
    if(NOT module_in_build_folder)
        set(build_module_dir vantrel-programs)
    endif()

    set(service ${prefix}${ARG_APPLICATION_NAME})
    set(interface ${prefix}PIMUniqueApplication)

    # The full program: its main() is looked up by name, so it is exported.
    # Installed, it finds the prefix's libraries relative to its own folder.
    add_library(${target}_program MODULE ${ARG_SOURCES})
    set_target_properties(${target}_program PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${target}
        CXX_VISIBILITY_PRESET default
        LIBRARY_OUTPUT_DIRECTORY ${launcher_dir}/${build_module_dir})
    vantrel_set_install_rpath(${target}_program DESTINATION ${CMAKE_INSTALL_LIBDIR}/vantrel-programs)

    string(JOIN "," options ${ARG_OPTIONS})
    set(launchers ${target})
    if(NOT build_module_dir STREQUAL module_dir)
        list(APPEND launchers ${target}_installed)
    endif()
    foreach(launcher IN LISTS launchers)
        if(launcher STREQUAL target)
            set(module ${build_module_dir}/${target}${CMAKE_SHARED_MODULE_SUFFIX})
        else()
            set(module ${module_dir}/${target}${CMAKE_SHARED_MODULE_SUFFIX})
        endif()
        set(config "// Generated by vantrel_add_program(${target}).\n")
        foreach(key_and_variable
                APPLICATION:ARG_APPLICATION_NAME SERVICE:service INTERFACE:interface MODULE:module OPTIONS:options
                HANDED_OVER:ARG_HANDED_OVER_MESSAGE FAILED:ARG_HAND_OVER_FAILED_MESSAGE
                DEFAULT_PLATFORM:VANTREL_LAUNCHER_DEFAULT_PLATFORM)
            string(REPLACE ":" ";" key_and_variable ${key_and_variable})
            list(GET key_and_variable 0 key)
            list(GET key_and_variable 1 variable)
            _vantrel_launcher_c_string(literal "${${variable}}")
            string(APPEND config "#define VANTREL_LAUNCHER_${key} ${literal}\n")
        endforeach()
        string(APPEND config "#define VANTREL_LAUNCHER_TIMEOUT ${ARG_HAND_OVER_TIMEOUT}\n")
        set(config_dir ${CMAKE_CURRENT_BINARY_DIR}/${launcher}_launcher)
        # Written as it is (no variable substitution), touched only when it changes.
        file(WRITE ${config_dir}/vantrellauncher_config.h.new "${config}")
        configure_file(${config_dir}/vantrellauncher_config.h.new ${config_dir}/vantrellauncher_config.h COPYONLY)

        add_executable(${launcher} ${VANTREL_LAUNCHER_SOURCE})
        target_include_directories(${launcher} PRIVATE ${config_dir} ${VANTREL_LAUNCHER_PROTOCOL_DIR})
        target_link_libraries(${launcher} PRIVATE PkgConfig::VantrelLauncherDBus ${CMAKE_DL_LIBS})
        set_target_properties(${launcher} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        if(NOT launcher STREQUAL target)
            # Named as the program, in a folder of its own, for installing.
            set_target_properties(${launcher} PROPERTIES OUTPUT_NAME ${target} RUNTIME_OUTPUT_DIRECTORY ${config_dir})
        endif()
        # The C++ runtime linked in: a hand-over does not load libstdc++ (a
        # fifth of the launcher's processor time). The program's module loads
        # its own as always; nothing of the C++ runtime crosses between the two.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VANTRELINTERFACE_SANITIZE)
            target_link_options(${launcher} PRIVATE -static-libstdc++ -static-libgcc)
        endif()
        add_dependencies(${launcher} ${target}_program)
    endforeach()

    if(ARG_INSTALL)
        list(GET launchers -1 installed_launcher)
        install(TARGETS ${installed_launcher} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        install(TARGETS ${target}_program LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vantrel-programs)
    endif()
endfunction()
