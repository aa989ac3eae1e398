# Compiler options shared by every target of the project.
add_library(wexa_options INTERFACE)
target_compile_options(wexa_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wfloat-conversion
  # Results are compared character for character: no fused multiply-add.
  -ffp-contract=off
  # GCC 12 at -O3 warns of overlapping copies inside std::string that cannot happen.
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
if(WEXA_WERROR)
  target_compile_options(wexa_options INTERFACE -Werror)
endif()

# Adds every .cpp of FOLDER to a static library wexa_NAME linking DEPS.
function(wexa_subsystem name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_library(wexa_${name} STATIC ${sources})
  target_include_directories(wexa_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(wexa_${name} PUBLIC wexa_options ${ARGN})
endfunction()
