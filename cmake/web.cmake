# The web build (emscripten): build/web/pq35-node.js, the program for Node.js, which reads and
# writes its standard streams and the current directory as the Linux build does; and
# build/web/pq35.html, the program inside one page that needs nothing else, from disk or from
# any web server.

# The program and its data inside the one output file; memory as the plan needs it.
set(PQ35_WEB_LINK_OPTIONS -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# The program catches exceptions (a plan that runs out of memory), which emscripten leaves out
# unless asked. WebAssembly's own exceptions cost nothing until one is thrown; emscripten's
# JavaScript ones route every call that may throw through JavaScript and slow the planner by
# half.
set(PQ35_WEB_EXCEPTIONS -fwasm-exceptions)
target_compile_options(pq35_core PUBLIC ${PQ35_WEB_EXCEPTIONS})
target_link_options(pq35_core PUBLIC ${PQ35_WEB_EXCEPTIONS})

# WebAssembly's 128-bit vectors, with emscripten's SSE2 header on top of them: the residue
# tables' passes then take 16 classes an instruction, as on x86-64, and not one at a time (which
# made jobs of close lengths on large bars four times slower than natively). And its bulk memory
# instructions, so that a copy is one instruction and not a call out to JavaScript. Every browser
# of recent years (Chrome 91, Firefox 89, Safari 16.4 on) and Node.js run both.
set(PQ35_WEB_VECTORS -msimd128 -msse2 -mbulk-memory)
list(APPEND PQ35_WEB_LINK_OPTIONS -mbulk-memory)

set_target_properties(pq35 PROPERTIES OUTPUT_NAME pq35-node SUFFIX .js)
target_link_options(pq35 PRIVATE ${PQ35_WEB_LINK_OPTIONS} -sENVIRONMENT=node -sNODERAWFS=1)

# The page's program: runs in a Web Worker of the page (src/web/worker.js), waits for keys by
# awaiting the worker's promises (asyncify); the worker keeps its directory in IndexedDB and
# calls main itself, as an asynchronous call whose promise gives main's result, the exit status.
#
# Asyncify cannot unwind through WebAssembly's exceptions, and emscripten's JavaScript ones would
# slow the page's planner (every call that may throw goes through JavaScript, and asyncify then
# instruments them all). So the page's program is built from the same sources without exception
# catching: where the Node.js build ends a run whose memory ran out with status 70, the page's
# run stops, and the page says so and shows status 70.
get_target_property(PQ35_CORE_SOURCES pq35_core SOURCES)
add_library(pq35_page_core STATIC ${PQ35_CORE_SOURCES})
target_compile_options(pq35_core PRIVATE ${PQ35_WEB_VECTORS})
target_compile_options(pq35_page_core PRIVATE ${PQ35_WEB_VECTORS})
target_include_directories(pq35_page_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
add_dependencies(pq35_page_core pq35_stored_texts)
add_executable(pq35_page src/main.cpp src/console/page_console_web.cpp)
target_link_libraries(pq35_page PRIVATE pq35_page_core)
target_link_options(pq35_page PRIVATE ${PQ35_WEB_LINK_OPTIONS} -sENVIRONMENT=worker
                    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
                    -sMODULARIZE=1 -sEXPORT_NAME=createPq35 -sFORCE_FILESYSTEM=1
                    -sINVOKE_RUN=0 -sEXPORTED_FUNCTIONS=_main
                    "-sEXPORTED_RUNTIME_METHODS=FS,ccall,addRunDependency,removeRunDependency")

set(PQ35_PAGE ${CMAKE_BINARY_DIR}/pq35.html)
set(PQ35_PAGE_POLICY ${CMAKE_BINARY_DIR}/pq35.csp)
add_custom_command(
  OUTPUT ${PQ35_PAGE} ${PQ35_PAGE_POLICY}
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/src/web/page.html
          -DFRONT_END=${CMAKE_SOURCE_DIR}/src/web/page.js
          -DWORKER=${CMAKE_SOURCE_DIR}/src/web/worker.js -DPROGRAM=$<TARGET_FILE:pq35_page>
          -DICON=${CMAKE_SOURCE_DIR}/src/web/icon.svg
          -DOUTPUT=${PQ35_PAGE} -DPOLICY=${PQ35_PAGE_POLICY}
          -P ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake
  DEPENDS pq35_page ${CMAKE_SOURCE_DIR}/src/web/page.html ${CMAKE_SOURCE_DIR}/src/web/page.js
          ${CMAKE_SOURCE_DIR}/src/web/worker.js ${CMAKE_SOURCE_DIR}/src/web/icon.svg
          ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake ${CMAKE_SOURCE_DIR}/cmake/web_policy.cmake
  COMMENT "Putting the program and its front end into pq35.html"
  VERBATIM)
add_custom_target(pq35_html ALL DEPENDS ${PQ35_PAGE})

# Beside the page, for a web server: the service worker that keeps the page for offline use (its
# cache named after the build's hash), the web app manifest and its icons, the SVG one and PNG
# ones drawn from it for the systems that take no SVG icon (with the Node.js emscripten runs).
find_program(PQ35_NODE NAMES node nodejs REQUIRED)
set(PQ35_PNG_ICONS ${CMAKE_BINARY_DIR}/pq35-icon-192.png ${CMAKE_BINARY_DIR}/pq35-icon-512.png)
add_custom_command(
  OUTPUT ${PQ35_PNG_ICONS}
  COMMAND ${PQ35_NODE} ${CMAKE_SOURCE_DIR}/cmake/web_icon.mjs ${CMAKE_SOURCE_DIR}/src/web/icon.svg
          192 ${CMAKE_BINARY_DIR}/pq35-icon-192.png
  COMMAND ${PQ35_NODE} ${CMAKE_SOURCE_DIR}/cmake/web_icon.mjs ${CMAKE_SOURCE_DIR}/src/web/icon.svg
          512 ${CMAKE_BINARY_DIR}/pq35-icon-512.png
  DEPENDS ${CMAKE_SOURCE_DIR}/src/web/icon.svg ${CMAKE_SOURCE_DIR}/cmake/web_icon.mjs
  COMMENT "Drawing the page's icon as PNG images"
  VERBATIM)
set(PQ35_PAGE_FILES ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/pq35.webmanifest
                    ${CMAKE_BINARY_DIR}/pq35-icon.svg)
add_custom_command(
  OUTPUT ${PQ35_PAGE_FILES}
  COMMAND ${CMAKE_COMMAND} -DPAGE=${PQ35_PAGE} -DWORKER=${CMAKE_SOURCE_DIR}/src/web/sw.js
          -DMANIFEST=${CMAKE_SOURCE_DIR}/src/web/pq35.webmanifest
          -DICON=${CMAKE_SOURCE_DIR}/src/web/icon.svg "-DPNG_ICONS=${PQ35_PNG_ICONS}"
          -DOUTPUT_DIRECTORY=${CMAKE_BINARY_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/web_app.cmake
  DEPENDS ${PQ35_PAGE} ${PQ35_PNG_ICONS} ${CMAKE_SOURCE_DIR}/src/web/sw.js
          ${CMAKE_SOURCE_DIR}/src/web/pq35.webmanifest ${CMAKE_SOURCE_DIR}/src/web/icon.svg
          ${CMAKE_SOURCE_DIR}/cmake/web_app.cmake
  COMMENT "Writing the service worker, the manifest and the icon beside pq35.html"
  VERBATIM)
add_custom_target(pq35_page_files ALL DEPENDS ${PQ35_PAGE_FILES})

# The planner's benchmark under Node.js (`pq35-planner-bench.js lines`), to hold the planner's
# speed in WebAssembly against the native build's; built on request only.
add_executable(pq35_planner_bench_node EXCLUDE_FROM_ALL bench/planner_bench.cpp
               bench/slowest_job_search.cpp tests/support/literal_countdown.cpp
               tests/support/prepared_job.cpp)
target_include_directories(pq35_planner_bench_node PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(pq35_planner_bench_node PRIVATE pq35_core)
set_target_properties(pq35_planner_bench_node PROPERTIES OUTPUT_NAME pq35-planner-bench SUFFIX .js)
target_compile_options(pq35_planner_bench_node PRIVATE ${PQ35_WEB_VECTORS})
target_link_options(pq35_planner_bench_node PRIVATE ${PQ35_WEB_LINK_OPTIONS} -sENVIRONMENT=node
                    -sNODERAWFS=1)

# The same benchmark built as the page's program is (no exception catching, asyncify), to hold
# the page's planner against the others.
add_executable(pq35_planner_bench_page EXCLUDE_FROM_ALL bench/planner_bench.cpp
               bench/slowest_job_search.cpp tests/support/literal_countdown.cpp
               tests/support/prepared_job.cpp)
target_include_directories(pq35_planner_bench_page PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(pq35_planner_bench_page PRIVATE pq35_page_core)
set_target_properties(pq35_planner_bench_page PROPERTIES OUTPUT_NAME pq35-planner-bench-page
                                                         SUFFIX .js)
target_compile_options(pq35_planner_bench_page PRIVATE ${PQ35_WEB_VECTORS})
target_link_options(pq35_planner_bench_page PRIVATE ${PQ35_WEB_LINK_OPTIONS} -sENVIRONMENT=node
                    -sNODERAWFS=1 -sASYNCIFY=1)
