# Runs the built program under valgrind's memcheck with a typical piped run, in a fresh
# directory, and fails on any memory error or leak. Says "valgrind is not installed" (which the
# test counts as skipped) when it is not. Run with -DPROGRAM=... -DWORK_DIR=...
find_program(VALGRIND valgrind)
if(NOT VALGRIND)
  message("valgrind is not installed; skipped")
  return()
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
# Title key, standard length 10, pieces 3 x 4 and 2 x 5, "0 0", the two closing keys.
file(WRITE "${WORK_DIR}/input" "x10\n3 4\n2 5\n0 0\n\n\r")
execute_process(COMMAND "${VALGRIND}" --quiet --error-exitcode=99 --leak-check=full
                        --errors-for-leak-kinds=definite,indirect,possible
                        --trace-children=yes "${PROGRAM}"
                WORKING_DIRECTORY "${WORK_DIR}"
                INPUT_FILE "${WORK_DIR}/input"
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 13)
  message(FATAL_ERROR "valgrind run ended with ${result} (99: memory errors); expected the "
                      "closing key's 13\n${errors}")
endif()
if(NOT EXISTS "${WORK_DIR}/pq35" OR NOT EXISTS "${WORK_DIR}/pq-35.doc")
  message(FATAL_ERROR "the run under valgrind did not write its files")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
