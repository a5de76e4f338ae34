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
