# Helpers shared by the Zo layer and the library.

# Settings every target of ours gets: strict string casts, warnings.
function(vantrel_strict_target target)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH
        QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_KEYWORDS)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra)
    endif()
endfunction()

# Copies public headers into build/include/<dir>/ so that in-tree code
# includes them as <dir/header.h>, the same path the install uses.
function(vantrel_public_headers dir)
    foreach(header ${ARGN})
        get_filename_component(name ${header} NAME)
        configure_file(${header} ${VANTRELINTERFACE_BUILD_INCLUDE_DIR}/${dir}/${name} COPYONLY)
    endforeach()
endfunction()

# A shared library of ours: versioned, hidden symbols, export header
# <base>_export.h (lower case) with the macro <BASE>_EXPORT generated into
# build/include/<dir>/, public headers copied there and installed to
# include/<dir>/.
#   vantrel_add_library(<target> HEADER_DIR <dir> ALIAS <name> EXPORT_BASE <base>
#                       HEADERS ... SOURCES ...)
function(vantrel_add_library target)
    cmake_parse_arguments(ARG "" "HEADER_DIR;ALIAS;EXPORT_BASE" "HEADERS;SOURCES" ${ARGN})
    add_library(${target} SHARED ${ARG_SOURCES} ${ARG_HEADERS})
    add_library(Vantrel::${ARG_ALIAS} ALIAS ${target})
    set_target_properties(${target} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        EXPORT_NAME ${ARG_ALIAS}
        # Our libraries find each other beside themselves once installed.
        INSTALL_RPATH "$ORIGIN")
    string(TOLOWER ${ARG_EXPORT_BASE} export_file)
    generate_export_header(${target}
        BASE_NAME ${ARG_EXPORT_BASE}
        EXPORT_FILE_NAME ${VANTRELINTERFACE_BUILD_INCLUDE_DIR}/${ARG_HEADER_DIR}/${export_file}_export.h)
    vantrel_public_headers(${ARG_HEADER_DIR} ${ARG_HEADERS})
    target_include_directories(${target}
        PUBLIC
            $<BUILD_INTERFACE:${VANTRELINTERFACE_BUILD_INCLUDE_DIR}>
            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${VANTRELINTERFACE_BUILD_INCLUDE_DIR}/${ARG_HEADER_DIR})
    vantrel_strict_target(${target})
    install(TARGETS ${target} EXPORT VantrelInterfaceTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${ARG_HEADERS} ${VANTRELINTERFACE_BUILD_INCLUDE_DIR}/${ARG_HEADER_DIR}/${export_file}_export.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${ARG_HEADER_DIR})
endfunction()

# CamelCase forwarding headers, so that users can write
# #include <VantrelInterface/Core> as they do with Qt's own classes: each
# argument is <Class>=<header.h>, the file <dir>/<Class> includes the header.
#   vantrel_forwarding_headers(<dir> <Class>=<header.h> ...)
function(vantrel_forwarding_headers dir)
    set(files "")
    foreach(pair ${ARGN})
        string(REPLACE "=" ";" parts ${pair})
        list(GET parts 0 class)
        list(GET parts 1 header)
        set(file ${VANTRELINTERFACE_BUILD_INCLUDE_DIR}/${dir}/${class})
        file(CONFIGURE OUTPUT ${file} CONTENT "#include \"${header}\"\n" @ONLY)
        list(APPEND files ${file})
    endforeach()
    install(FILES ${files} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${dir})
endfunction()
