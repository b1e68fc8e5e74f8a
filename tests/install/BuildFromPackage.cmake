# Installs the suite from BUILD_DIR into a scratch prefix, configures and builds SOURCE_DIR
# against it as a separate project (find_package(Corvane) only), and runs the result with
# --check. Every step that fails stops the test with its output.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)

function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${what}: done")
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(launcher "")
find_program(CCACHE ccache)
if(CCACHE)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE})
endif()
step("configure" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix}
  "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}" ${launcher})

# The program must come from the installed package, not from some other Corvane on the machine.
file(STRINGS ${build}/CMakeCache.txt corvane_dir REGEX "^Corvane_DIR:")
if(NOT corvane_dir STREQUAL "Corvane_DIR:PATH=${prefix}/lib/cmake/Corvane")
  message(FATAL_ERROR "the separate project used ${corvane_dir}, not the package in ${prefix}")
endif()

step("build" ${CMAKE_COMMAND} --build ${build})
step("run" ${build}/corvane-minimal --check)
message("${step_output}")
