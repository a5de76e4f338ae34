# The texts of GUI definition files (<text> and <title> of menus and tool
# bars), made visible to lupdate, which reads C++ but no .rc files.
#
#   zo_add_gui_strings(<target> DOMAIN <domain> FILES a.rc ... [OUTPUT_VARIABLE var])
#
# Generates, at build time, <target>_guistrings.cpp with one
# QT_TRANSLATE_NOOP("<domain>", "<text>") per text and adds it to the target's
# sources, so that qt_add_translations() over the target extracts them under
# the context <domain>: the translation domain the target's GUI clients set
# with ZoXMLGUIClient::setTranslationDomain().
set(ZO_GUI_STRINGS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZoGuiStringsExtract.cmake)

function(zo_add_gui_strings target)
    cmake_parse_arguments(ARG "" "DOMAIN;OUTPUT_VARIABLE" "FILES" ${ARGN})
    if(NOT ARG_DOMAIN OR NOT ARG_FILES)
        message(FATAL_ERROR "zo_add_gui_strings(${target}): DOMAIN and FILES are needed")
    endif()
    set(files)
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(file ${file} ABSOLUTE)
        list(APPEND files ${file})
    endforeach()
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_guistrings.cpp)
    string(REPLACE ";" "|" joined "${files}")
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DDOMAIN=${ARG_DOMAIN} "-DFILES=${joined}" -DOUTPUT=${output}
                -P ${ZO_GUI_STRINGS_SCRIPT}
        DEPENDS ${files} ${ZO_GUI_STRINGS_SCRIPT}
        COMMENT "Extracting the GUI texts of ${target} for translation"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
    if(ARG_OUTPUT_VARIABLE)
        set(${ARG_OUTPUT_VARIABLE} ${output} PARENT_SCOPE)
    endif()
endfunction()
