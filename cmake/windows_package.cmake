# Installing on Windows, and the release zip of the same: cpack -G ZIP in a build directory gives
# pq35-<version>-win64.zip with pq35.exe, the README for Windows users (docs/README-windows.txt)
# and the manual page as plain text, both with Windows line ends so that any editor shows them.
install(TARGETS pq35 RUNTIME DESTINATION .)

find_program(PQ35_GROFF groff REQUIRED)
set(PQ35_WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/pq35.txt)
add_custom_command(
  OUTPUT ${PQ35_WINDOWS_TEXTS}
  COMMAND ${CMAKE_COMMAND} -DGROFF=${PQ35_GROFF} -DMAN_PAGE=${CMAKE_SOURCE_DIR}/man/pq35.1
          -DREADME=${CMAKE_SOURCE_DIR}/docs/README-windows.txt -DOUTPUT_DIR=${CMAKE_BINARY_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/windows_texts.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/man/pq35.1 ${CMAKE_SOURCE_DIR}/docs/README-windows.txt
          ${CMAKE_SOURCE_DIR}/cmake/windows_texts.cmake
  COMMENT "Writing the README and the manual page as Windows text"
  VERBATIM)
add_custom_target(pq35_windows_texts ALL DEPENDS ${PQ35_WINDOWS_TEXTS})
install(FILES ${PQ35_WINDOWS_TEXTS} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
