# Compiler options shared by every target of the project.
add_library(wexa_options INTERFACE)
target_compile_options(wexa_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wfloat-conversion
  # Results are compared character for character: no fused multiply-add.
  -ffp-contract=off)
if(WEXA_WERROR)
  target_compile_options(wexa_options INTERFACE -Werror)
endif()

# One static library per source folder: every .cpp of src/NAME becomes
# wexa_NAME, linking DEPS. Platform files (*_posix.cpp, *_win32.cpp) join on
# their platform only; a main.cpp is a program's entry, left to the program.
function(wexa_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(wexa_${name} STATIC ${sources})
  target_include_directories(wexa_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(wexa_${name} PUBLIC wexa_options ${ARGN})
endfunction()
