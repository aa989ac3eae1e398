# Every Windows program carries an application manifest that makes UTF-8 its
# active code page: file names, the command line and commands handed to the
# shell then reach the narrow C runtime calls as UTF-8, whatever the letters.
set(manifest_rc ${CMAKE_BINARY_DIR}/utf8_manifest.rc)
file(WRITE ${manifest_rc}
     "1 24 \"${PROJECT_SOURCE_DIR}/packaging/windows/utf8.manifest\"\n")

# Adds the manifest to every executable defined in `dir` and below.
function(wexa_add_manifest dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${manifest_rc})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    wexa_add_manifest(${subdir})
  endforeach()
endfunction()
