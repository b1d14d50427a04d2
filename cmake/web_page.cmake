# Puts the page's program (PROGRAM, emscripten's script with the WebAssembly inside) and its
# front end (FRONT_END) into the page TEMPLATE, giving one self-contained OUTPUT; the page's
# icon (ICON, an SVG image) goes in as a data: URL.
file(READ ${TEMPLATE} page)
file(READ ${ICON} icon)
string(REGEX REPLACE "[\r\n]+" "" icon "${icon}")
foreach(character "%;%25" "#;%23" "<;%3C" ">;%3E" "\";%22")
  list(GET character 0 plain)
  list(GET character 1 escaped)
  string(REPLACE "${plain}" "${escaped}" icon "${icon}")
endforeach()
string(REPLACE "@PQ35_ICON@" "data:image/svg+xml,${icon}" page "${page}")
file(READ ${PROGRAM} program)
file(READ ${FRONT_END} front_end)
foreach(script program front_end)
  string(TOLOWER "${${script}}" lower)
  string(FIND "${lower}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${script} holds \"</script\", which would end its script element early")
  endif()
endforeach()
# Placeholders are swapped in one pass each, the front end last, so that nothing the program's
# script holds is taken for a placeholder.
string(FIND "${page}" "@PQ35_PROGRAM@" at)
string(SUBSTRING "${page}" 0 ${at} before)
math(EXPR after_at "${at} + 14")
string(SUBSTRING "${page}" ${after_at} -1 after)
string(REPLACE "@PQ35_FRONT_END@" "${front_end}" after "${after}")
file(WRITE ${OUTPUT} "${before}${program}${after}")
