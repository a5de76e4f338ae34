# Installs BUILD_DIR below WORK_DIR/root/usr as a distribution package would,
# and has appstreamcli compose make the software catalogue of that tree, as a
# distribution does for its software centres: the shell must come out with
# its icon.
file(REMOVE_RECURSE ${WORK_DIR})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Failed (${rc}): ${ARGN}\n${out}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/root/usr)
run(${APPSTREAMCLI} compose --no-net --no-color --origin=vantrel --result-root=${WORK_DIR}/out ${WORK_DIR}/root)
if(NOT output MATCHES "Success!")
    message(FATAL_ERROR "appstreamcli compose reported problems:\n${output}")
endif()
set(catalogue ${WORK_DIR}/out/usr/share/swcatalog/xml/vantrel.xml.gz)
execute_process(COMMAND gzip -dc ${catalogue} OUTPUT_VARIABLE xml RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT xml MATCHES "<id>${SHELL_ID}</id>" OR NOT xml MATCHES "<icon type=\"cached\"[^>]*>${SHELL_ID}.png</icon>")
    message(FATAL_ERROR "the catalogue has no entry with an icon for ${SHELL_ID}:\n${xml}")
endif()
if(NOT EXISTS ${WORK_DIR}/out/usr/share/swcatalog/icons/vantrel/128x128/${SHELL_ID}.png)
    message(FATAL_ERROR "appstreamcli compose made no 128x128 icon for ${SHELL_ID}")
endif()
message(STATUS "catalogue entry for ${SHELL_ID} with its icon")
