# Small helpers so that each folder's CMakeLists.txt stays a few lines long.

# shelvio_library(NAME <target> DIRS <dir>... [EXCLUDE <regex>] [LIBS <lib>...])
# A static library of every .cpp under the given folders (re-globbed on each build).
function(shelvio_library)
  cmake_parse_arguments(A "" "NAME;EXCLUDE" "DIRS;LIBS;FILES" ${ARGN})
  set(sources ${A_FILES})
  foreach(dir ${A_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(A_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${A_EXCLUDE}")
  endif()
  if(NOT sources)
    # An empty folder still yields a linkable target, so layers can be wired before their code lands.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${A_NAME} STATIC ${sources})
  target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
endfunction()

# The second phone frame the screen tests run on, besides the 640 x 960 reference screen: taller,
# with a content scale factor other than 1 (0.889), so that a layout number not divided by the
# factor shows.
set(SHELVIO_SECOND_TEST_FRAME 720x1280)

# shelvio_test(NAME <exe> DIR <dir> LIBS <lib>... [LABELS <label>...] [SCREENS])
# One GoogleTest executable of every .cpp in DIR; each test case becomes a CTest test. Tests,
# benchmarks and fuzz targets all see the shared helpers of tests/support ("support/<Name>.h").
# SCREENS: the tests lay out screens on the test stage (support/GameStage.h); each test case is
# registered a second time, named with the suffix ".720x1280", run with SHELVIO_TEST_FRAME set to
# that frame.
function(shelvio_test)
  cmake_parse_arguments(A "SCREENS" "NAME;DIR;TIMEOUT" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  add_executable(${A_NAME} ${sources})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_compile_definitions(${A_NAME} PRIVATE
    SHELVIO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SHELVIO_BINARY_DIR="${PROJECT_BINARY_DIR}"
    SHELVIO_TEST_DIR="${A_DIR}")
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  include(GoogleTest)
  # An empty LABELS value would take the next property's name as its value.
  set(properties TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    list(APPEND properties LABELS "${A_LABELS}")
  endif()
  gtest_discover_tests(${A_NAME} WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
  if(A_SCREENS)
    gtest_discover_tests(${A_NAME} WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      TEST_SUFFIX ".${SHELVIO_SECOND_TEST_FRAME}"
      PROPERTIES ${properties} ENVIRONMENT "SHELVIO_TEST_FRAME=${SHELVIO_SECOND_TEST_FRAME}"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# shelvio_fuzz(NAME <target> SOURCE <file> LIBS <lib>... [CORPUS <dir>] [LOOPBACK])
# With SHELVIO_FUZZ (clang) a libFuzzer binary; otherwise a replay binary that feeds the corpus files
# and a fixed set of pseudo-random inputs to the same entry point, run by CTest as a smoke test.
# LOOPBACK marks a target that opens loopback sockets: its replay runs under CTest, but scripts/fuzz
# leaves it out, since fuzzing runs touch no network at all.
function(shelvio_fuzz)
  cmake_parse_arguments(A "LOOPBACK" "NAME;SOURCE;CORPUS" "LIBS" ${ARGN})
  if(SHELVIO_FUZZ)
    add_executable(${A_NAME} ${A_SOURCE})
    target_compile_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
    # What scripts/fuzz needs to know of the target: its seed folder and whether it opens sockets.
    set(info "corpus=${A_CORPUS}\n")
    if(A_LOOPBACK)
      string(APPEND info "loopback\n")
    endif()
    file(WRITE ${PROJECT_BINARY_DIR}/fuzz-info/${A_NAME} "${info}")
  else()
    add_executable(${A_NAME} ${A_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
    add_test(NAME ${A_NAME} COMMAND ${A_NAME} ${A_CORPUS})
    set_tests_properties(${A_NAME} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endif()
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} test_support)
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
endfunction()

# shelvio_bench(NAME <exe> SOURCES <file>... LIBS <lib>...)
function(shelvio_bench)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT SHELVIO_BENCH)
    return()
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} test_support benchmark::benchmark)
  target_compile_definitions(${A_NAME} PRIVATE
    SHELVIO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SHELVIO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
