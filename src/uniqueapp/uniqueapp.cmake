# Single-instance programs, the shell's component handlers and the watcher
# that decides when the shell takes a component's bus name.
target_sources(VantrelInterface PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/pimuniqueapplication.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uniqueapphandler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uniqueappwatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/freedesktopapplication_p.h
    ${CMAKE_CURRENT_LIST_DIR}/freedesktopapplication.cpp)
vantrel_library_headers(
    ${PROJECT_SOURCE_DIR}/include/pimuniqueapplication.h
    ${PROJECT_SOURCE_DIR}/include/uniqueapphandler.h
    ${PROJECT_SOURCE_DIR}/include/uniqueappwatcher.h)

# The interface description, for users who generate proxies with qdbusxml2cpp.
set(VANTRELINTERFACE_DBUS_INTERFACE_XML
    ${PROJECT_BINARY_DIR}/share/dbus-1/interfaces/${VANTRELINTERFACE_ORGANISATION_PREFIX}PIMUniqueApplication.xml
    CACHE INTERNAL "The single-instance D-Bus interface description in the build tree")
configure_file(${CMAKE_CURRENT_LIST_DIR}/PIMUniqueApplication.xml.in ${VANTRELINTERFACE_DBUS_INTERFACE_XML} @ONLY)
install(FILES ${VANTRELINTERFACE_DBUS_INTERFACE_XML} DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)

# The bus protocol's helpers; libdbus, when found, lets them lift the limit
# on unread messages that would otherwise stop the connection for good.
target_sources(VantrelInterface PRIVATE ${CMAKE_CURRENT_LIST_DIR}/busprotocol.cpp ${CMAKE_CURRENT_LIST_DIR}/busprotocol_p.h)
if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VANTREL_LIBDBUS REQUIRED IMPORTED_TARGET GLOBAL dbus-1)
    target_link_libraries(VantrelInterface PRIVATE PkgConfig::VANTREL_LIBDBUS)
    target_compile_definitions(VantrelInterface PRIVATE VANTRELINTERFACE_HAVE_LIBDBUS)
endif()
