# Builds the Debian package of the build and checks what it installs: the program, stripped, the
# manual page and the changelog compressed as Debian keeps them, and the copyright file; then
# lintian must find no error in it. Run with -DBUILD_DIR=... -DWORK_DIR=...
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
  message("dpkg-deb or dpkg-shlibdeps is not installed: the Debian package is not checked")
  return()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake"
                        -B "${WORK_DIR}"
                WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed: ${result}\n${output}")
endif()
file(GLOB packages "${WORK_DIR}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${packages}")
endif()
execute_process(COMMAND "${DPKG_DEB}" --contents ${packages} OUTPUT_VARIABLE contents
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed: ${result}")
endif()
foreach(expected " ./usr/bin/pq35\n" " ./usr/share/man/man1/pq35.1.gz\n"
                 " ./usr/share/doc/pq35/copyright\n" " ./usr/share/doc/pq35/changelog.gz\n")
  string(FIND "${contents}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not hold${expected}It holds:\n${contents}")
  endif()
endforeach()
string(FIND "${contents}" " ./usr/share/man/man1/pq35.1\n" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the package holds the manual page uncompressed")
endif()

execute_process(COMMAND "${DPKG_DEB}" --field ${packages} Description OUTPUT_VARIABLE description)
string(REGEX MATCHALL "\n " description_lines "${description}")
list(LENGTH description_lines count)
if(count LESS 4)
  message(FATAL_ERROR "the package's description has no long part:\n${description}")
endif()

# The program in the package carries no symbols; the one in the build keeps them.
execute_process(COMMAND "${DPKG_DEB}" --extract ${packages} "${WORK_DIR}/root" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --extract failed: ${result}")
endif()
find_program(READELF readelf REQUIRED)
execute_process(COMMAND "${READELF}" --section-headers "${WORK_DIR}/root/usr/bin/pq35"
                OUTPUT_VARIABLE sections RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR sections MATCHES "\\.symtab")
  message(FATAL_ERROR "the package's program is not stripped:\n${sections}")
endif()

find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("lintian is not installed: the Debian package is not checked by lintian")
  return()
endif()
# lintian says it should not run as root, and runs all the same.
execute_process(COMMAND "${LINTIAN}" --fail-on error ${packages} OUTPUT_VARIABLE findings
                ERROR_VARIABLE warnings RESULT_VARIABLE result)
message("lintian: ${findings}")
if(NOT result EQUAL 0 OR findings MATCHES "(^|\n)E: ")
  message(FATAL_ERROR "lintian finds errors in the package (${result}):\n${findings}${warnings}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
