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

# The copyright file (machine-readable, as Debian reads it) and the changelog in Debian's form,
# compressed as Debian keeps a native package's changelog.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
set(PQ35_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${PQ35_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_BINARY_DIR}/changelog -DOUTPUT=${PQ35_CHANGELOG_GZ}
          -P ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
  DEPENDS ${CMAKE_BINARY_DIR}/changelog ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(pq35_changelog ALL DEPENDS ${PQ35_CHANGELOG_GZ})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${PQ35_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack -G DEB in a build directory.
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The package's long description, in lines as Debian shows it; the summary
# (CPACK_PACKAGE_DESCRIPTION_SUMMARY) is its first line.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "PQ-35 plans the one-dimensional cutting-stock problem: given the standard"
       "length of the stock bars and up to seven piece types, each a length and a"
       "number of pieces, it plans which pieces to cut from each bar so that as"
       "little material as possible is wasted. It plans greedily: for one bar after"
       "another it takes the pattern of pieces that leaves the least waste."
       ""
       "The plan grows on an 80 x 25 colour text screen, and the same plan, with the"
       "problem stated in words, goes into the report file pq35, ready to print."
       "Without a terminal it reads the job from standard input and writes its"
       "screens to standard output as plain text.")
