# The page's Content-Security-Policy: nothing but what the page itself holds and needs. Its
# inline scripts and styles run by their SHA-256 hashes, which are computed here from the page as
# written; the page's program compiles its WebAssembly ('wasm-unsafe-eval') in a worker made from
# a blob: URL; the service worker, the manifest and the page's own requests come from the page's
# own origin; images are data: and blob: URLs, and the manifest's icons from the page's origin
# (a browser loads those under the page's img-src).

# The base64 form of a hexadecimal digest, as a policy's hash source writes it.
function(pq35_hex_to_base64 hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(result "")
  set(at 0)
  while(at LESS length)
    math(EXPR left "${length} - ${at}")
    if(left GREATER 6)
      set(left 6)
    endif()
    string(SUBSTRING "${hex}" ${at} ${left} chunk)
    math(EXPR value "0x${chunk}")
    # Up to three bytes make four characters; fewer are padded with '='.
    math(EXPR bytes "${left} / 2")
    math(EXPR value "${value} << (8 * (3 - ${bytes}))")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 character)
      string(APPEND result "${character}")
    endforeach()
    if(bytes EQUAL 2)
      string(REGEX REPLACE ".$" "=" result "${result}")
    elseif(bytes EQUAL 1)
      string(REGEX REPLACE "..$" "==" result "${result}")
    endif()
    math(EXPR at "${at} + ${left}")
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The hash sources of every element `tag` of `page` that opens exactly as "<tag>" (a script
# element with a type of its own, such as the worker's text, is no script the page runs).
function(pq35_inline_hashes page tag out)
  set(hashes "")
  set(rest "${page}")
  string(FIND "${rest}" "<${tag}>" opening)
  while(NOT opening EQUAL -1)
    string(LENGTH "<${tag}>" opening_length)
    math(EXPR start "${opening} + ${opening_length}")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(FIND "${rest}" "</${tag}>" closing)
    if(closing EQUAL -1)
      message(FATAL_ERROR "a <${tag}> element of the page has no end")
    endif()
    string(SUBSTRING "${rest}" 0 ${closing} content)
    string(SHA256 digest "${content}")
    pq35_hex_to_base64(${digest} encoded)
    list(APPEND hashes "'sha256-${encoded}'")
    string(SUBSTRING "${rest}" ${closing} -1 rest)
    string(FIND "${rest}" "<${tag}>" opening)
  endwhile()
  list(JOIN hashes " " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# The policy for `page`, in the form of a meta element's content and of a header's value.
function(pq35_content_security_policy page out)
  pq35_inline_hashes("${page}" script scripts)
  pq35_inline_hashes("${page}" style styles)
  set(${out}
      "default-src 'none'; script-src ${scripts} 'wasm-unsafe-eval'; style-src ${styles}; img-src data: blob: 'self'; worker-src blob: 'self'; manifest-src 'self'; connect-src 'self'"
      PARENT_SCOPE)
endfunction()
