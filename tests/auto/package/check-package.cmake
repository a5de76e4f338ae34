# Installs BUILD_DIR into WORK_DIR/prefix, then configures, builds and runs the
# consumer project SOURCE_DIR against it.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Failed (${rc}): ${ARGN}\n${out}")
    endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Every installed public header is included by its installed path, so a
# header that is not self-contained or not installed fails the build.
# The CamelCase forwarding headers (<VantrelInterface/Core>) count too.
file(GLOB headers RELATIVE ${prefix}/include
     ${prefix}/include/VantrelInterface/* ${prefix}/include/Zo/* ${prefix}/include/ZoParts/*)

# Every installed class has its CamelCase header, in the folder of its
# namespace for the parts framework (<ZoParts/Part>).
file(GLOB lower_case_headers ${prefix}/include/VantrelInterface/*.h ${prefix}/include/Zo/*.h)
foreach(header IN LISTS lower_case_headers)
    file(STRINGS ${header} declarations REGEX "^(template<[^>]*> )?class ([A-Z_]+_EXPORT )?[A-Za-z]+ [:{]|^(template<[^>]*> )?class ([A-Z_]+_EXPORT )?[A-Za-z]+$")
    foreach(declaration IN LISTS declarations)
        string(REGEX REPLACE "^(template<[^>]*> )?class ([A-Z_]+_EXPORT )?([A-Za-z]+).*$" "\\3" class "${declaration}")
        get_filename_component(dir ${header} DIRECTORY)
        get_filename_component(name ${header} NAME)
        if(name MATCHES "^zoparts_")
            set(dir ${prefix}/include/ZoParts)
        endif()
        if(NOT EXISTS ${dir}/${class})
            message(FATAL_ERROR "${name} declares ${class}, which has no CamelCase header ${dir}/${class}")
        endif()
    endforeach()
endforeach()
set(includes "")
foreach(h ${headers})
    string(APPEND includes "#include <${h}>\n")
endforeach()
file(WRITE ${WORK_DIR}/all_headers.cpp "${includes}")

# While the major version is 0, a minor version may break the interface:
# the package accepts a request for its own minor version only.
file(GLOB version_file ${prefix}/lib*/cmake/VantrelInterface/VantrelInterfaceConfigVersion.cmake)
foreach(request_and_answer "0.0.5=FALSE" "0.1.0=TRUE" "0.1=TRUE" "0.2.0=FALSE" "1.0=FALSE")
    string(REPLACE "=" ";" pair ${request_and_answer})
    list(GET pair 0 PACKAGE_FIND_VERSION)
    list(GET pair 1 expected)
    string(REPLACE "." ";" numbers ${PACKAGE_FIND_VERSION})
    list(GET numbers 0 PACKAGE_FIND_VERSION_MAJOR)
    list(GET numbers 1 PACKAGE_FIND_VERSION_MINOR)
    set(PACKAGE_FIND_VERSION_RANGE FALSE)
    set(CMAKE_SIZEOF_VOID_P 8)
    include(${version_file})
    if(NOT PACKAGE_VERSION_COMPATIBLE STREQUAL expected AND NOT (expected AND PACKAGE_VERSION_COMPATIBLE))
        message(FATAL_ERROR "find_package(VantrelInterface ${PACKAGE_FIND_VERSION}) against ${PACKAGE_VERSION}: "
                            "compatible is \"${PACKAGE_VERSION_COMPATIBLE}\", expected ${expected}")
    endif()
    unset(PACKAGE_VERSION_COMPATIBLE)
endforeach()

# A sanitizer build of the library needs its users built the same way.
set(flags "")
if(SANITIZE)
    set(flags -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DALL_HEADERS=${WORK_DIR}/all_headers.cpp ${flags})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
file(READ ${WORK_DIR}/build/consumer_guistrings.cpp gui_strings)
if(NOT gui_strings MATCHES "QT_TRANSLATE_NOOP\\(\"consumer\", \"&Consumer\"\\)")
    message(FATAL_ERROR "zo_add_gui_strings() did not extract the consumer's menu text:\n${gui_strings}")
endif()
# With the examples, the install holds the guide's component and the demo's,
# which the consumer must find through the library (and nothing from the
# environment), in the order of their file names.
set(expected "")
if(EXAMPLES)
    set(expected guide_jotter_plugin,vantrel_agenda_plugin,vantrel_notes_plugin,vantrel_tasks_plugin)
endif()
run(${CMAKE_COMMAND} -E env --unset=VANTRELINTERFACE_PLUGIN_PATH LD_LIBRARY_PATH=${prefix}/lib
    QT_QPA_PLATFORM=offscreen ${WORK_DIR}/build/consumer ${expected})
