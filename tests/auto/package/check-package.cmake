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
file(GLOB headers RELATIVE ${prefix}/include ${prefix}/include/VantrelInterface/*.h ${prefix}/include/Zo/*.h)
set(includes "")
foreach(h ${headers})
    string(APPEND includes "#include <${h}>\n")
endforeach()
file(WRITE ${WORK_DIR}/all_headers.cpp "${includes}")

# A sanitizer build of the library needs its users built the same way.
set(flags "")
if(SANITIZE)
    set(flags -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DALL_HEADERS=${WORK_DIR}/all_headers.cpp ${flags})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib QT_QPA_PLATFORM=offscreen ${WORK_DIR}/build/consumer)
