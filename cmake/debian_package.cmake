# Installing on Linux, and a Debian package of the same: cpack -G DEB in a build directory.
include(GNUInstallDirs)
install(TARGETS pq35 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page is installed compressed, as Debian keeps its manual pages (gzip -9n: no name or
# time stamp inside, so the same page gives the same bytes).
set(PQ35_MAN_PAGE_GZ ${CMAKE_BINARY_DIR}/pq35.1.gz)
add_custom_command(
  OUTPUT ${PQ35_MAN_PAGE_GZ}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/man/pq35.1 -DOUTPUT=${PQ35_MAN_PAGE_GZ}
          -P ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/man/pq35.1 ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(pq35_man_page ALL DEPENDS ${PQ35_MAN_PAGE_GZ})
install(FILES ${PQ35_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: cpack -G DEB in a build directory.
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
