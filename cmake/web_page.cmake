# Puts the page's program (PROGRAM, emscripten's script with the WebAssembly inside), the worker
# that runs it (WORKER) and its front end (FRONT_END) into the page TEMPLATE, giving one
# self-contained OUTPUT, with the Content-Security-Policy for it (also written to POLICY, the
# value for a server's header); the page's icon (ICON, an SVG image) goes in as a data: URL.
include(${CMAKE_CURRENT_LIST_DIR}/web_policy.cmake)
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
file(READ ${WORKER} worker)
file(READ ${FRONT_END} front_end)
foreach(script program worker front_end)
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
string(REPLACE "@PQ35_WORKER@" "${worker}" after "${after}")
string(REPLACE "@PQ35_FRONT_END@" "${front_end}" after "${after}")
# The policy is computed from the page as written, and put in the page's head, before all the
# page's scripts and styles, so that it holds none of them.
string(FIND "${before}" "@PQ35_CONTENT_SECURITY_POLICY@" at)
string(SUBSTRING "${before}" 0 ${at} head)
math(EXPR after_at "${at} + 30")
string(SUBSTRING "${before}" ${after_at} -1 before)
pq35_content_security_policy("${before}${program}${after}" policy)
file(WRITE ${OUTPUT} "${head}${policy}${before}${program}${after}")
file(WRITE ${POLICY} "${policy}\n")
