# zd_add_gtest(<name> SOURCES ... LIBS ... [LABELS ...])
# One test program per component folder; every case becomes its own CTest
# test so that ctest -j spreads them over the cores.
function(zd_add_gtest name)
  if(NOT ZD_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Every test runs in a network namespace of its own where the machine
  # allows it, so simulated scales of tests side by side never collide.
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testbin
    CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/support/own-network)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    ZD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZD_BUILD_ROOT="${ZD_ROOT}"
    ZD_BIN_DIR="${ZD_ROOT}/bin")
  # scripts/test.sh also runs every test program once whole, as one process,
  # so that state or timers leaking from one test into the next show up.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-programs/${name} CONTENT "$<TARGET_FILE:${name}>\n")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZD_BIN_DIR=${ZD_ROOT}/bin;ZD_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      LABELS "${ARG_LABELS}"
      TIMEOUT 300)
endfunction()

# zd_qt_library(<name> [SHARED|STATIC] DIR <dir> LIBS ...)
# Sources are every .cpp/.h of DIR except its tests/ folder.
function(zd_glob_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# zd_add_program(<program> CORE <core> [DIR <folder>] [LIBS ...]
#                [VERSION_PREFIX <prefix>]
#                [TESTS <test program> [TEST_LIBS ...] [PROGRAM_DEFINE <macro>]])
# A program whose every source in DIR (the current folder unless given) but
# main.cpp lives in the static library <core>, which its tests link as well. VERSION_PREFIX gives the core
# <prefix>_VERSION_MAJOR/MINOR/PATCH for the caption. The tests are the
# folder's tests/*.cpp with the shared log-only environment (boxes are
# recorded, never shown); PROGRAM_DEFINE names the macro through which they
# find the program itself, built before them.
function(zd_add_program program)
  cmake_parse_arguments(ARG "" "CORE;DIR;VERSION_PREFIX;TESTS;PROGRAM_DEFINE" "LIBS;TEST_LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  zd_glob_sources(sources ${ARG_DIR})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${ARG_CORE} STATIC ${sources})
  target_include_directories(${ARG_CORE} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${ARG_CORE} PUBLIC ${ARG_LIBS})
  if(ARG_VERSION_PREFIX)
    target_compile_definitions(${ARG_CORE} PRIVATE
      ${ARG_VERSION_PREFIX}_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
      ${ARG_VERSION_PREFIX}_VERSION_MINOR=${PROJECT_VERSION_MINOR}
      ${ARG_VERSION_PREFIX}_VERSION_PATCH=${PROJECT_VERSION_PATCH})
  endif()
  add_executable(${program} ${ARG_DIR}/main.cpp)
  target_link_libraries(${program} PRIVATE ${ARG_CORE})

  if(NOT ARG_TESTS OR NOT ZD_BUILD_TESTS)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${ARG_DIR}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  find_package(Qt6 COMPONENTS Test REQUIRED)
  zd_add_gtest(${ARG_TESTS}
    SOURCES ${tests} ${CMAKE_SOURCE_DIR}/common/tests/LogOnlyEnvironment.cpp
    LIBS ${ARG_CORE} zd_testsupport ${ARG_TEST_LIBS} Qt6::Test)
  if(ARG_PROGRAM_DEFINE)
    add_dependencies(${ARG_TESTS} ${program})
    target_compile_definitions(${ARG_TESTS} PRIVATE ${ARG_PROGRAM_DEFINE}="$<TARGET_FILE:${program}>")
  endif()
endfunction()
