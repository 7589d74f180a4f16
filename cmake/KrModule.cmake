# kr_module(NAME [DEPS lib...] [TEST_DEPS lib...] [TEST_LAUNCHER command...])
# One static library per top-level folder, made of the *.cpp files of the
# folder and of its theme subfolders; its tests are every tests/*.cpp below
# the folder (the folder's own and those of its subfolders three levels
# deep), linked into one
# GoogleTest program. TEST_LAUNCHER runs each test through a command (such as one that
# gives the test a session bus of its own).
function(kr_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;TEST_LAUNCHER" ${ARGN})
  # Relative paths, so that a checkout whose own path holds "tests" still builds.
  file(GLOB_RECURSE sources RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "(^|/)tests/")
  if(sources)
    add_library(${name} STATIC ${sources})
    kr_library_pch(${name})
    kr_unity(${name} "${KR_UNITY_LIBRARY_BATCH}")
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} ${scope} ${ARG_DEPS})

  if(KR_BUILD_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp"
                                      "${CMAKE_CURRENT_SOURCE_DIR}/*/tests/*.cpp"
                                      "${CMAKE_CURRENT_SOURCE_DIR}/*/*/tests/*.cpp"
                                      "${CMAKE_CURRENT_SOURCE_DIR}/*/*/*/tests/*.cpp")
    if(tests)
      add_executable(${name}_tests ${tests} "${PROJECT_SOURCE_DIR}/cmake/KrTestPooledThreads.cpp")
      target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
      kr_test_program(${name}_tests)
      kr_unity(${name}_tests "${KR_UNITY_TEST_BATCH}")
      kr_unity_skip(${name}_tests "${tests}")
      # Kept out of the batches, so that the batches of the program's own tests stay as they are.
      set_source_files_properties("${PROJECT_SOURCE_DIR}/cmake/KrTestPooledThreads.cpp" TARGET_DIRECTORY ${name}_tests
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      target_compile_definitions(${name}_tests PRIVATE KR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
      if(ARG_TEST_LAUNCHER)
        set_target_properties(${name}_tests PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_TEST_LAUNCHER}")
      endif()
      gtest_discover_tests(${name}_tests
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1"
        DISCOVERY_TIMEOUT 60)
      # Read by CTest after the discovered list: the tests that print on the CUPS queue take it in turn.
      file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${name}_queue_tests.cmake"
           "set(KR_QUEUE_TESTS \"\${${name}_tests_TESTS}\")\ninclude(\"${PROJECT_SOURCE_DIR}/cmake/KrQueueTests.cmake\")\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}_queue_tests.cmake")
    endif()
  endif()
endfunction()

# clang records the times of the headers in a precompiled header and refuses it when they
# differ, as they do when ccache hands it over to a fresh checkout.
function(kr_pch_options target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# kr_library_pch(TARGET)
# A library's precompiled header: the standard headers nearly every source of the project reads
# through its own headers. Not Qt's: they define macros (slots, emit...) that would then reach
# sources that never include Qt. Each library builds its own, with its own options, which other
# builds (the fuzzing one) extend.
function(kr_library_pch target)
  if(NOT KR_PCH)
    return()
  endif()
  kr_pch_options(${target})
  target_precompile_headers(${target} PRIVATE
    <algorithm> <array> <cstdint> <cstring> <functional> <limits> <map> <memory> <span> <string>
    <utility> <vector>)
endfunction()

# kr_test_program(TARGET)
# What every test program shares: the test compile options, and one precompiled header of
# GoogleTest, the Qt headers the tests use and the common standard headers, built once for all
# test programs. The header holds only outside headers, so a change to the project's own rebuilds
# nothing more than before.
function(kr_test_program target)
  target_compile_options(${target} PRIVATE ${KR_TEST_COMPILE_OPTIONS})
  if(NOT KR_PCH)
    return()
  endif()
  if(NOT TARGET kr_test_pch)
    # An object library of one empty source, compiled with what the test programs are
    # compiled with, so that its precompiled header is valid in every one of them.
    add_library(kr_test_pch OBJECT "${PROJECT_SOURCE_DIR}/cmake/KrTestPch.cpp")
    target_link_libraries(kr_test_pch PRIVATE Qt6::Core GTest::gtest)
    target_compile_options(kr_test_pch PRIVATE ${KR_TEST_COMPILE_OPTIONS})
    kr_pch_options(kr_test_pch)
    target_precompile_headers(kr_test_pch PRIVATE
      <gtest/gtest.h>
      <QByteArray> <QDir> <QFile> <QString> <QTemporaryDir>
      <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional> <set>
      <span> <string> <utility> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM kr_test_pch)
endfunction()

# kr_unity(TARGET BATCH)
# Compiles the target's sources BATCH at a time, each batch as one translation unit (0: one by
# one). A batch shares the headers, the template instances and the inline functions its sources
# use, which otherwise every source parses and generates again: the bulk of a test source's cost.
# Names a source keeps to itself (an anonymous namespace, `static`, a file-scope `using` or
# macro) must then differ from those of the other sources of the same target.
function(kr_unity target batch)
  if(batch GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # GCC takes a source of a batch for a header, and so warns of every class of it derived
    # from one of its anonymous namespace (a test fixture's tests).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# kr_unity_skip(TARGET SOURCES)
# The sources of KR_UNITY_SKIP (cmake/KrUnitySkip.cmake) among SOURCES compile on their own:
# they still share a name with another source of their target. A source leaves the list once
# its names are its own.
include("${CMAKE_CURRENT_LIST_DIR}/KrUnitySkip.cmake")
function(kr_unity_skip target sources)
  foreach(source ${sources})
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    if(relative IN_LIST KR_UNITY_SKIP)
      set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
