# Writes, into OUTPUT_DIRECTORY beside the built PAGE, the service worker (WORKER, with the
# build's name for its cache: a hash of the page, the manifest and the icons, so that every
# change to them is a new build), the web app manifest (MANIFEST) and its icon (ICON); the PNG
# icons (PNG_ICONS) are there already.
set(hashes "")
foreach(file ${PAGE} ${MANIFEST} ${ICON} ${PNG_ICONS})
  file(SHA256 ${file} hash)
  string(APPEND hashes "${hash}")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING "${build}" 0 16 build)
file(READ ${WORKER} worker)
string(REPLACE "@PQ35_BUILD@" "${build}" worker "${worker}")
file(WRITE ${OUTPUT_DIRECTORY}/sw.js "${worker}")
configure_file(${MANIFEST} ${OUTPUT_DIRECTORY}/pq35.webmanifest COPYONLY)
configure_file(${ICON} ${OUTPUT_DIRECTORY}/pq35-icon.svg COPYONLY)
