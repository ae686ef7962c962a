# The Windows engine, stub-windows.exe, cross-built with mingw-w64 in a build
# tree of its own (cmake/windows-engine) and placed beside stub.bin. Skipped,
# with a message, when the cross compiler is missing; and in the sanitizer
# and fuzz builds, which neither need it nor can pass their flags to it.
option(PARVELL_WINDOWS_ENGINE "Cross-build the Windows engine stub-windows.exe (needs mingw-w64)" ON)

set(PARVELL_WINDOWS_ENGINE_BUILT OFF)
if(NOT PARVELL_WINDOWS_ENGINE)
  message(STATUS "Windows engine: off (PARVELL_WINDOWS_ENGINE)")
  return()
endif()
if(PARVELL_SANITIZE OR PARVELL_FUZZ)
  message(STATUS "Windows engine: not built in the sanitizer and fuzz builds")
  return()
endif()
find_program(PARVELL_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT PARVELL_MINGW_CXX OR NOT EXISTS /usr/x86_64-w64-mingw32/include/zlib.h)
  message(WARNING "Windows engine skipped: the mingw-w64 cross compiler (x86_64-w64-mingw32-g++-posix) "
                  "or its zlib is missing. Install g++-mingw-w64-x86-64-posix and libz-mingw-w64-dev "
                  "(scripts/install-deps.sh does), or configure with -DPARVELL_WINDOWS_ENGINE=OFF.")
  return()
endif()

include(ExternalProject)
set(PARVELL_WINDOWS_ENGINE_FILE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/stub-windows.exe)
set(windows_engine_args
  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake
  -DCMAKE_BUILD_TYPE=Release
  -DPARVELL_SOURCE_DIR=${CMAKE_SOURCE_DIR}
  -DPARVELL_OUTPUT_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  -DPARVELL_WINE_TEST_HELPERS=${PARVELL_TESTS})
if(CMAKE_CXX_COMPILER_LAUNCHER)
  list(APPEND windows_engine_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(windows_engine
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/windows-engine
  BINARY_DIR ${CMAKE_BINARY_DIR}/windows-engine
  CMAKE_ARGS ${windows_engine_args}
  # Its own build tool decides what changed; asking it every time is cheap.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${PARVELL_WINDOWS_ENGINE_FILE})
# The name the rest of the build (tests, packaging) knows it by.
add_custom_target(stub-windows ALL DEPENDS windows_engine)
set(PARVELL_WINDOWS_ENGINE_BUILT ON)
message(STATUS "Windows engine: stub-windows.exe, cross-built with ${PARVELL_MINGW_CXX}")
