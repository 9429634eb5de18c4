# Writes the page's service worker (cmake -P): SITE, the folder the page is put together
# in; FILES, the files it keeps (comma-separated, relative to SITE); PROGRAMS, the files of
# the two programs, of which it keeps the one the browser runs; SCRIPTS, the folder of the
# page's modules it imports; TEMPLATE and OUTPUT. Its version is a digest of all those
# files, so any change to the site makes a new one.
string(REPLACE "," ";" FILES "${FILES}")
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
set(RIMEHOLT_PAGE_SCRIPTS ${SCRIPTS})
set(digests "")
foreach(file IN LISTS FILES PROGRAMS)
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND digests "${file} ${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 RIMEHOLT_SITE_VERSION)
set(RIMEHOLT_SITE_FILES "'./'")
foreach(file IN LISTS FILES)
    string(APPEND RIMEHOLT_SITE_FILES ", '${file}'")
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
