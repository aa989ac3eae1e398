# Tests of a cross build: GoogleTest is built from Debian's sources (package
# googletest) for the target, and ctest runs every test program through
# CMAKE_CROSSCOMPILING_EMULATOR (Wine or qemu-user, from the toolchain file).
# Spectra for the end-to-end tests come from a native opera-synth.
set(WEXA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
set(WEXA_NATIVE_SYNTH ${PROJECT_SOURCE_DIR}/build/opera-synth
    CACHE FILEPATH "opera-synth of the native build, writes the end-to-end tests' spectra")

# Without them the programs are still built, the tests not.
if(NOT EXISTS ${WEXA_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(WARNING "GoogleTest sources not found in ${WEXA_GOOGLETEST_SOURCE} "
                  "(apt-get install googletest): the tests are not built")
  set(WEXA_BUILD_TESTS OFF)
  return()
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${WEXA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# It names its targets GTest::gtest and GTest::gtest_main itself.

# Wine makes its prefix on first use, which takes longer than ctest grants the
# listing of a test program's tests: make it now.
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR AND NOT EXISTS ${CMAKE_BINARY_DIR}/wine/system.reg)
  message(STATUS "Making the Wine prefix ${CMAKE_BINARY_DIR}/wine")
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
                  OUTPUT_QUIET ERROR_QUIET)
endif()
