# Helpers shared by every folder: one library per folder, one QtTest program per class,
# fuzz targets whose corpus is also replayed as a test, and benchmarks.

# While several folders change at once, a folder whose sources or dependencies are not all
# there yet drops out of a tolerant configure with a warning instead of failing it for every
# folder. CORVANE_STRICT (set by the presets, hence by the setup script and CI) turns that
# back into an error.
option(CORVANE_STRICT "Fail the configure when a folder's sources or dependencies are missing" OFF)

function(_corvane_check_ready what sources deps out)
  set(missing "")
  foreach(src ${sources})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${src} AND NOT src MATCHES "_autogen|\\$<")
      list(APPEND missing ${src})
    endif()
  endforeach()
  foreach(dep ${deps})
    if(dep MATCHES "^Corvane::" AND NOT TARGET ${dep})
      list(APPEND missing ${dep})
    endif()
  endforeach()
  if(missing)
    if(CORVANE_STRICT)
      message(FATAL_ERROR "${what} needs ${missing}")
    endif()
    message(WARNING "${what} skipped: ${missing} not there (yet)")
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# corvane_add_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# Creates the library `corvane_<name>` with alias `Corvane::<name>`; headers are included
# as "<folder>/<file>.h" from the source root.
function(corvane_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  _corvane_check_ready("library ${name}" "${ARG_SOURCES}" "${ARG_PUBLIC_DEPS};${ARG_PRIVATE_DEPS}" ready)
  if(NOT ready)
    return()
  endif()
  add_library(corvane_${name} ${ARG_SOURCES})
  add_library(Corvane::${name} ALIAS corvane_${name})
  target_include_directories(corvane_${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:include/corvane>)
  target_link_libraries(corvane_${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_options(corvane_${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  set_target_properties(corvane_${name} PROPERTIES EXPORT_NAME ${name})
  # Installed with its headers under include/corvane/<folder>/, so that another project's
  # #include "bars/ksBar.h" reads the same as ours.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  install(TARGETS corvane_${name} EXPORT CorvaneTargets
    ARCHIVE DESTINATION lib LIBRARY DESTINATION lib RUNTIME DESTINATION bin)
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION include/corvane/${folder}
    FILES_MATCHING PATTERN "*.h")
endfunction()

# corvane_add_test(<folder> <name> SOURCES ... DEPS ...)
# Builds tst_<name>, registers it with CTest under the label <folder>, offscreen, with a
# temporary HOME so that a test never touches the user's files.
function(corvane_add_test folder name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  _corvane_check_ready("test ${name}" "${ARG_SOURCES}" "${ARG_DEPS}" ready)
  if(NOT ready)
    return()
  endif()
  set(target tst_${name})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_DEPS})
  target_compile_definitions(${target} PRIVATE CORVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  add_test(NAME ${folder}.${name} COMMAND ${target})
  set(home ${CMAKE_BINARY_DIR}/test-home/${target})
  file(MAKE_DIRECTORY ${home})
  set_tests_properties(${folder}.${name} PROPERTIES
    LABELS ${folder}
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_RUNTIME_DIR=${home};QT_LOGGING_RULES=qt.qpa.*=false")
endfunction()

# corvane_use_web_engine(<test>...): lets Qt WebEngine run in tests the way CI runs them: as
# root, where Chromium's sandbox must be switched off, and without a GPU (software rendering).
# Only tests get these switches; the program leaves them to whoever starts it.
function(corvane_use_web_engine)
  foreach(test ${ARGN})
    if(TEST ${test})
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        "QTWEBENGINE_DISABLE_SANDBOX=1" "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu" "QT_QUICK_BACKEND=software")
      if(CORVANE_SANITIZE)
        # The engine is not built with the sanitizers: its own leaks at exit are not ours to
        # find, and its sized deletes of objects it made itself look mismatched to ASan.
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
          "ASAN_OPTIONS=detect_leaks=1:new_delete_type_mismatch=0"
          "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
      endif()
    endif()
  endforeach()
endfunction()

# corvane_add_fuzz(<name> SOURCES ... DEPS ... CORPUS <dir>)
# With clang: bin/fuzz-<name>, a libFuzzer target. Always: a replay program that feeds
# every file of the corpus through the same entry point, registered as a test (label fuzz).
function(corvane_add_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  _corvane_check_ready("fuzz target ${name}" "${ARG_SOURCES}" "${ARG_DEPS}" ready)
  if(NOT ready)
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(fuzz-${name} ${ARG_SOURCES})
    target_compile_options(fuzz-${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz-${name} PRIVATE ${ARG_DEPS})
  endif()
  add_executable(fuzz-replay-${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(fuzz-replay-${name} PRIVATE ${ARG_DEPS})
  if(CORVANE_BUILD_TESTS)
    add_test(NAME fuzz.${name} COMMAND fuzz-replay-${name} ${ARG_CORPUS})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# corvane_add_bench(<name> SOURCES ... DEPS ...): bin/bench-<name>; never a test.
function(corvane_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  _corvane_check_ready("benchmark ${name}" "${ARG_SOURCES}" "${ARG_DEPS}" ready)
  if(NOT ready)
    return()
  endif()
  add_executable(bench-${name} ${ARG_SOURCES})
  target_link_libraries(bench-${name} PRIVATE ${ARG_DEPS})
endfunction()
