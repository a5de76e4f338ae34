# Process lookup by executable name and activation of another instance.
# Windows walks the process snapshot and the top-level windows through the
# Qt-free logic in winprocesses/; elsewhere the lookup reads /proc.
if(WIN32)
    target_sources(VantrelInterface PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/processes_win.cpp
        ${CMAKE_CURRENT_LIST_DIR}/processes_logic.cpp
        ${CMAKE_CURRENT_LIST_DIR}/processes_p.h
        ${CMAKE_CURRENT_LIST_DIR}/winprocesses/processlogic.cpp
        ${CMAKE_CURRENT_LIST_DIR}/winprocesses/processlogic.h
        ${CMAKE_CURRENT_LIST_DIR}/winprocesses/windowsplatform.cpp
        ${CMAKE_CURRENT_LIST_DIR}/winprocesses/windowsplatform.h)
    target_link_libraries(VantrelInterface PRIVATE advapi32 user32)
else()
    target_sources(VantrelInterface PRIVATE ${CMAKE_CURRENT_LIST_DIR}/processes_linux.cpp)
endif()
vantrel_library_headers(${PROJECT_SOURCE_DIR}/include/processes.h)
