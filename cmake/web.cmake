# The web build (emscripten): build/web/pq35-node.js, the program for Node.js, which reads and
# writes its standard streams and the current directory as the Linux build does; and
# build/web/pq35.html, the program inside one page that needs nothing else, from disk or from
# any web server.

# The program and its data inside the one output file; memory as the plan needs it.
set(PQ35_WEB_LINK_OPTIONS -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

set_target_properties(pq35 PROPERTIES OUTPUT_NAME pq35-node SUFFIX .js)
target_link_options(pq35 PRIVATE ${PQ35_WEB_LINK_OPTIONS} -sENVIRONMENT=node -sNODERAWFS=1)

# The page's program: waits for keys and lets the browser run by awaiting the page's promises
# (asyncify), and keeps its directory in IndexedDB. The page calls main itself, as an
# asynchronous call whose promise gives main's result, the exit status.
add_executable(pq35_page src/main.cpp src/console/page_console_web.cpp)
target_link_libraries(pq35_page PRIVATE pq35_core)
target_link_options(pq35_page PRIVATE ${PQ35_WEB_LINK_OPTIONS} -sENVIRONMENT=web -sASYNCIFY=1
                    -sASYNCIFY_STACK_SIZE=65536
                    -sMODULARIZE=1 -sEXPORT_NAME=createPq35 -sFORCE_FILESYSTEM=1 -lidbfs.js
                    -sINVOKE_RUN=0 -sEXPORTED_FUNCTIONS=_main
                    "-sEXPORTED_RUNTIME_METHODS=FS,ccall,addRunDependency,removeRunDependency")

set(PQ35_PAGE ${CMAKE_BINARY_DIR}/pq35.html)
add_custom_command(
  OUTPUT ${PQ35_PAGE}
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/src/web/page.html
          -DFRONT_END=${CMAKE_SOURCE_DIR}/src/web/page.js -DPROGRAM=$<TARGET_FILE:pq35_page>
          -DOUTPUT=${PQ35_PAGE} -P ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake
  DEPENDS pq35_page ${CMAKE_SOURCE_DIR}/src/web/page.html ${CMAKE_SOURCE_DIR}/src/web/page.js
          ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake
  COMMENT "Putting the program and its front end into pq35.html"
  VERBATIM)
add_custom_target(pq35_html ALL DEPENDS ${PQ35_PAGE})
