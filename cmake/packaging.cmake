# Ready-to-use packages, one command each:
#   cmake --build --preset windows --target package  -> build-windows/wexa-VERSION-win64.zip
#   cmake --build --preset release --target package  -> build/wexa_VERSION_amd64.deb
#   cmake --build --preset arm64 --target package    -> build-arm64/wexa_VERSION_arm64.deb
set(CPACK_PACKAGE_NAME wexa)
set(CPACK_PACKAGE_VENDOR "wexa developers")
set(CPACK_PACKAGE_CONTACT "wexa developers <wexa@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Opera beacon reception from long FFT spectra dropped into a folder")
set(CPACK_STRIP_FILES ON)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(texts ${CMAKE_BINARY_DIR}/package-texts)

if(WIN32)
  # The zip unpacks to one folder that is ready to run: the programs, the
  # settings with a comment on every key, the call list, the README; all
  # text with CR LF line ends, as Windows editors expect.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME wexa-${PROJECT_VERSION}-win64)
  set(SOURCEPATH "c:\\spectrum\\")
  set(SEPARATOR "\\")
  set(SHELL "cmd /c")
  configure_file(${packaging}/wexa.ini.in ${texts}/wexa.ini @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/examples/callsloc.txt ${texts}/callsloc.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/README.md ${texts}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS wexa opera-encode RUNTIME DESTINATION .)
  install(FILES ${texts}/wexa.ini ${texts}/callsloc.txt ${texts}/README.txt DESTINATION .)
else()
  # A Debian package: the programs in /usr/bin, the manual page, the examples
  # (settings, call list, a systemd unit) in the documentation folder.
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  else()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  endif()
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(DPKG_SHLIBDEPS AND NOT CMAKE_CROSSCOMPILING)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the cross builds are static
  endif()
  set(doc share/doc/wexa)
  set(SOURCEPATH /var/lib/wexa/spectra/)
  set(SEPARATOR /)
  set(SHELL "/bin/sh -c")
  configure_file(${packaging}/wexa.ini.in ${texts}/wexa.ini @ONLY)
  add_custom_command(
    OUTPUT ${texts}/wexa.1.gz
    COMMAND python3 ${packaging}/linux/man_page.py ${PROJECT_SOURCE_DIR}/README.md
            ${PROJECT_VERSION} ${texts}/wexa.1
    COMMAND gzip -9nf ${texts}/wexa.1
    DEPENDS ${packaging}/linux/man_page.py ${PROJECT_SOURCE_DIR}/README.md)
  add_custom_target(wexa_man_page ALL DEPENDS ${texts}/wexa.1.gz)
  install(TARGETS wexa opera-encode RUNTIME DESTINATION bin)
  if(TARGET opera-synth)
    install(TARGETS opera-synth RUNTIME DESTINATION bin)
  endif()
  install(FILES ${texts}/wexa.1.gz DESTINATION share/man/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${doc})
  # The example unit, with the program where the package puts it.
  file(READ ${PROJECT_SOURCE_DIR}/examples/wexa.service unit)
  string(REPLACE "/usr/local/bin/wexa" "/usr/bin/wexa" unit "${unit}")
  file(WRITE ${texts}/wexa.service "${unit}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/examples/wexa.service)
  install(FILES ${texts}/wexa.ini ${PROJECT_SOURCE_DIR}/examples/callsloc.txt ${texts}/wexa.service
          DESTINATION ${doc}/examples)
endif()
include(CPack)
