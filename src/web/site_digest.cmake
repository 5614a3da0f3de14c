# Writes the service worker with the lists of the site's files, kept at once and kept from the
# second visit on, and a digest of all their contents, so that every build whose files differ is a new version to
# the browsers that keep the old one.
#   cmake -DSITE=dir -DTEMPLATE=sw.js -DFILES="a;b" -DLATER="c" -DMINIFIER=esbuild -DWORK=dir
#         -P site_digest.cmake
set(digests "")
foreach(file IN LISTS FILES LATER)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file}:${digest}\n")
endforeach()
string(SHA256 all "${digests}")
string(SUBSTRING ${all} 0 16 SITE_DIGEST)
# The page under the address a visit loads it by, so that it is not fetched again by its name.
set(kept ${FILES})
list(TRANSFORM kept REPLACE "^index\\.html$" "./")
list(TRANSFORM kept REPLACE "^(.+)$" "\"\\1\"")
list(JOIN kept ", " SITE_FILES)
set(later ${LATER})
list(TRANSFORM later REPLACE "^(.+)$" "\"\\1\"")
list(JOIN later ", " SITE_LATER_FILES)
# Served minified (esbuild, as the page is), without the comments every first visit would download.
configure_file(${TEMPLATE} ${WORK}/sw.js @ONLY)
execute_process(COMMAND ${MINIFIER} --minify --log-level=warning INPUT_FILE ${WORK}/sw.js
                OUTPUT_FILE ${SITE}/sw.js COMMAND_ERROR_IS_FATAL ANY)
