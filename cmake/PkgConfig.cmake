# The pkg-config file vantrelinterface.pc, installed beside the CMake package
# for projects that build without CMake. Include it from the top
# CMakeLists.txt after project():  include(cmake/PkgConfig.cmake)
include(GNUInstallDirs)

# Paths in the file are relative to the prefix, and the prefix is relative to
# the file itself, so that "cmake --install --prefix" and moving the installed
# tree keep the file right. Absolute install directories stay absolute.
file(RELATIVE_PATH VANTRELINTERFACE_PC_PREFIX
     ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" VANTRELINTERFACE_PC_PREFIX "${VANTRELINTERFACE_PC_PREFIX}")
foreach(kind LIBDIR INCLUDEDIR DATADIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
        set(VANTRELINTERFACE_PC_${kind} "${CMAKE_INSTALL_${kind}}")
    else()
        set(VANTRELINTERFACE_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/vantrelinterface.pc.in
               ${PROJECT_BINARY_DIR}/vantrelinterface.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vantrelinterface.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
