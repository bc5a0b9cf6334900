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
