# Writes README.txt (the README for Windows users, as it is) and pq35.txt (the manual page formatted as plain ASCII
# text, no overstriking) into OUTPUT_DIR, each line ended by CR LF.
# Run with -DGROFF=... -DMAN_PAGE=... -DREADME=... -DOUTPUT_DIR=...
function(write_windows_text path text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${path}.part" "${text}")
  file(RENAME "${path}.part" "${path}")
endfunction()

file(READ "${README}" readme)
write_windows_text("${OUTPUT_DIR}/README.txt" "${readme}")

execute_process(COMMAND "${GROFF}" -man -Tascii -P-c -P-b -P-u -P-o "${MAN_PAGE}"
                OUTPUT_VARIABLE page RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "groff could not format ${MAN_PAGE}: ${result}")
endif()
write_windows_text("${OUTPUT_DIR}/pq35.txt" "${page}")
