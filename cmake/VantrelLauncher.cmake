# SPDX-License-Identifier: LGPL-2.1-or-later
# vantrel_add_program(): a single-instance program built as a small launcher
# and the full program, from one description of its command line and texts.
#
#   vantrel_add_program(<target> APPLICATION_NAME <name> SOURCES <source>...
#                       [NAMESPACE <C++ namespace>]
#                       [OPTION <names>[=<value name>] <description>]...
#                       [HANDED_OVER_MESSAGE <text>] [HAND_OVER_FAILED_MESSAGE <text>]
#                       [HAND_OVER_TIMEOUT <milliseconds>] [INSTALL])
#
# <target> is the program users start: a small executable without Qt that
# hands a later start over to the running instance itself. The full program,
# <target>_program, is a module made of SOURCES, with the program's main();
# link it to what the program needs with target_link_libraries(). The
# launcher runs that main() whenever it does not hand over itself.
#
# APPLICATION_NAME is the name the program gives its ZoAboutData. Each OPTION
# is one of the program's own command-line options: its names separated by
# "|", then "=" and the name of its value when it takes one ("a|add=title",
# "quiet"), and its description for --help. HANDED_OVER_MESSAGE is what the
# program prints on standard output after handing over (nothing without it),
# HAND_OVER_FAILED_MESSAGE what it prints on standard error when the instance
# answers non-zero or tells that the request failed, which then is its exit
# status (without it, the answer is not looked at). HAND_OVER_TIMEOUT is how
# long a start waits for the instance (60000 by default). INSTALL installs
# the launcher to the binary folder and the module to lib/vantrel-programs,
# with a run path to the libraries of the prefix it is installed in, so that
# the installed program runs from any prefix with nothing set by hand.
# Nothing is written outside the build folder.
#
# The launcher must know what the program does with its command line and
# prints; the program reads the same description from the header
# <application name>_program.h, which the target <target>_description brings
# (<target>_program links it; link it to whatever else parses the program's
# command line, such as the shell's handler). In NAMESPACE (by default the
# application name, with '.' and '-' as '_') it declares:
#   applicationName           the application name (a char array)
#   <name>Option()            a QCommandLineOption per OPTION, named after
#                             its first long name ("new-note": newNoteOption())
#   addOptions(parser)        adds them all, in the order given
#   handedOverMessage(), handOverFailedMessage()
#                             the messages, translated; empty when not given
#   handOverTimeout()         HAND_OVER_TIMEOUT, for setHandOverTimeout()
# The descriptions and messages are translated in the context named like the
# namespace; the header's path is in <target>_DESCRIPTION_HEADER, and in the
# global property VANTREL_PROGRAM_DESCRIPTION_HEADERS with every program's,
# for lupdate.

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

# Writes the program's description header (see above) for <target> from the
# OPTION list in the variable <options>, and makes the target
# <target>_description; sets <out_launcher_options> to the options as the
# launcher reads them: entries separated by ',', names by '|',
# a trailing '=' when the option takes a value.
function(_vantrel_program_description target application namespace handed_over failed timeout
         options out_launcher_options)
    # The list is read where it is: passed on as arguments, a ';' in a
    # description would split it.
    list(LENGTH ${options} count)
    math(EXPR odd "${count} % 2")
    if(odd)
        message(FATAL_ERROR "vantrel_add_program(${target}): each OPTION takes its names and its description")
    endif()
    set(context ${namespace})
    set(body "")
    set(adds "")
    set(launcher_options "")
    set(functions "")
    set(i 0)
    while(i LESS count)
        list(GET ${options} ${i} declared)
        math(EXPR d "${i} + 1")
        list(GET ${options} ${d} description)
        math(EXPR i "${i} + 2")
        set(value_name "")
        if(declared MATCHES "^([^=]*)=(.*)$")
            set(declared "${CMAKE_MATCH_1}")
            set(value_name "${CMAKE_MATCH_2}")
            if("${value_name}" STREQUAL "")
                message(FATAL_ERROR "vantrel_add_program(${target}): OPTION \"${declared}=\" needs the name of its value "
                                    "after '=' (\"${declared}=text\")")
            endif()
        endif()
        if(NOT declared MATCHES "^[A-Za-z0-9][A-Za-z0-9-]*(\\|[A-Za-z0-9][A-Za-z0-9-]*)*$")
            message(FATAL_ERROR "vantrel_add_program(${target}): OPTION \"${declared}\": names are letters, digits "
                                "and '-', separated by '|'")
        endif()
        string(REPLACE "|" ";" names "${declared}")
        # Named after its first long name, else its first name.
        list(GET names 0 function_name)
        foreach(name IN LISTS names)
            string(LENGTH "${name}" length)
            if(length GREATER 1)
                set(function_name ${name})
                break()
            endif()
        endforeach()
        string(REGEX MATCHALL "[A-Za-z0-9]+" words "${function_name}")
        set(function_name "")
        foreach(word IN LISTS words)
            if(function_name STREQUAL "")
                set(function_name ${word})
            else()
                string(SUBSTRING ${word} 0 1 first)
                string(SUBSTRING ${word} 1 -1 rest)
                string(TOUPPER ${first} first)
                string(APPEND function_name ${first}${rest})
            endif()
        endforeach()
        string(APPEND function_name Option)
        if(function_name IN_LIST functions)
            message(FATAL_ERROR "vantrel_add_program(${target}): two OPTIONs would make ${function_name}()")
        endif()
        list(APPEND functions ${function_name})

        set(name_list "")
        set(forms "")
        foreach(name IN LISTS names)
            string(APPEND name_list "QStringLiteral(\"${name}\"), ")
            string(LENGTH "${name}" length)
            if(length GREATER 1)
                string(APPEND forms "--${name}, ")
            else()
                string(APPEND forms "-${name}, ")
            endif()
        endforeach()
        string(REGEX REPLACE ", $" "" name_list "${name_list}")
        string(REGEX REPLACE ", $" "" forms "${forms}")
        if(NOT "${value_name}" STREQUAL "")
            string(APPEND forms " <${value_name}>")
        endif()
        string(REPLACE "*/" "* /" comment "${description}")
        _vantrel_launcher_c_string(description_literal "${description}")
        string(APPEND body "\n/*! ${forms}: ${comment} */\n"
            "inline QCommandLineOption ${function_name}()\n{\n"
            "    return QCommandLineOption(QStringList { ${name_list} },\n"
            "        QCoreApplication::translate(\"${context}\", ${description_literal})")
        if(NOT "${value_name}" STREQUAL "")
            _vantrel_launcher_c_string(value_literal "${value_name}")
            string(APPEND body ", QStringLiteral(${value_literal})")
            string(APPEND declared "=")
        endif()
        string(APPEND body ");\n}\n")
        string(APPEND adds "    parser->addOption(${function_name}());\n")
        list(APPEND launcher_options "${declared}")
    endwhile()

    foreach(message_and_function handed_over:handedOverMessage failed:handOverFailedMessage)
        string(REPLACE ":" ";" message_and_function ${message_and_function})
        list(GET message_and_function 0 variable)
        list(GET message_and_function 1 function)
        if("${${variable}}" STREQUAL "")
            string(APPEND body "\ninline QString ${function}()\n{\n    return QString();\n}\n")
        else()
            _vantrel_launcher_c_string(literal "${${variable}}")
            string(APPEND body "\ninline QString ${function}()\n{\n"
                "    return QCoreApplication::translate(\"${context}\", ${literal});\n}\n")
        endif()
    endforeach()

    string(MAKE_C_IDENTIFIER "${application}" guard)
    string(TOUPPER "${guard}" guard)
    string(CONCAT header "// Generated by vantrel_add_program(${target}) from its description: the\n"
        "// program's command-line options and the texts a start prints, as the\n"
        "// launcher knows them. Edit the CMake call, not this file.\n"
        "#ifndef VANTREL_PROGRAM_${guard}_H\n#define VANTREL_PROGRAM_${guard}_H\n\n"
        "#include <QtCore/QCommandLineOption>\n#include <QtCore/QCommandLineParser>\n"
        "#include <QtCore/QCoreApplication>\n#include <QtCore/QStringList>\n\n"
        "namespace ${namespace}\n{\n"
        "/*! The application name, which bus names and object paths are made of. */\n"
        "inline constexpr char applicationName[] = \"${application}\";\n"
        "${body}"
        "\n/*! The program's options, in the order its description gives them. */\n"
        "inline void addOptions(QCommandLineParser *parser)\n{\n"
        "    Q_UNUSED(parser)\n${adds}}\n"
        "\n/*! How long a start waits for the running instance, in milliseconds. */\n"
        "constexpr int handOverTimeout()\n{\n    return ${timeout};\n}\n"
        "}\n\n#endif\n")
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_description)
    set(path ${dir}/${application}_program.h)
    # Written as it is, touched only when it changes.
    file(WRITE ${path}.new "${header}")
    configure_file(${path}.new ${path} COPYONLY)
    add_library(${target}_description INTERFACE)
    target_include_directories(${target}_description INTERFACE ${dir})
    target_link_libraries(${target}_description INTERFACE Qt6::Core)
    set_property(GLOBAL APPEND PROPERTY VANTREL_PROGRAM_DESCRIPTION_HEADERS ${path})
    set(${target}_DESCRIPTION_HEADER ${path} PARENT_SCOPE)
    string(JOIN "," launcher_options ${launcher_options})
    set(${out_launcher_options} "${launcher_options}" PARENT_SCOPE)
endfunction()

function(vantrel_add_program target)
    # PARSE_ARGV keeps a ';' in a message as it is.
    cmake_parse_arguments(PARSE_ARGV 1 ARG "INSTALL"
        "APPLICATION_NAME;NAMESPACE;HANDED_OVER_MESSAGE;HAND_OVER_FAILED_MESSAGE;HAND_OVER_TIMEOUT"
        "SOURCES;OPTION;OPTIONS")
    if(NOT ARG_APPLICATION_NAME MATCHES "^[A-Za-z0-9_.-]+$")
        message(FATAL_ERROR "vantrel_add_program(${target}): APPLICATION_NAME must be ASCII letters, digits, '_', '.' or '-'")
    endif()
    if(DEFINED ARG_OPTIONS)
        message(FATAL_ERROR "vantrel_add_program(${target}): OPTIONS is now OPTION, one per option with its "
                            "description (OPTION \"a|add=title\" \"Adds <title>.\"); the program reads them from "
                            "${ARG_APPLICATION_NAME}_program.h")
    endif()
    if(NOT ARG_HAND_OVER_TIMEOUT)
        set(ARG_HAND_OVER_TIMEOUT 60000)
    endif()
    if(NOT ARG_NAMESPACE)
        string(MAKE_C_IDENTIFIER "${ARG_APPLICATION_NAME}" ARG_NAMESPACE)
    endif()
    _vantrel_program_description(${target} ${ARG_APPLICATION_NAME} ${ARG_NAMESPACE} "${ARG_HANDED_OVER_MESSAGE}"
        "${ARG_HAND_OVER_FAILED_MESSAGE}" ${ARG_HAND_OVER_TIMEOUT} ARG_OPTION options)
    set(${target}_DESCRIPTION_HEADER ${${target}_DESCRIPTION_HEADER} PARENT_SCOPE)
    if(WIN32)
        add_executable(${target}_program ${ARG_SOURCES})
        target_link_libraries(${target}_program PRIVATE ${target}_description)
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
    target_link_libraries(${target}_program PRIVATE ${target}_description)
    set_target_properties(${target}_program PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${target}
        CXX_VISIBILITY_PRESET default
        LIBRARY_OUTPUT_DIRECTORY ${launcher_dir}/${build_module_dir})
    vantrel_set_install_rpath(${target}_program DESTINATION ${CMAKE_INSTALL_LIBDIR}/vantrel-programs)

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
        # libdbus-1's headers only: the launcher loads the library when it
        # may hand over (see vantrellauncher.cpp).
        target_include_directories(${launcher} PRIVATE ${config_dir} ${VANTREL_LAUNCHER_PROTOCOL_DIR}
            $<TARGET_PROPERTY:PkgConfig::VantrelLauncherDBus,INTERFACE_INCLUDE_DIRECTORIES>)
        target_link_libraries(${launcher} PRIVATE ${CMAKE_DL_LIBS})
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
