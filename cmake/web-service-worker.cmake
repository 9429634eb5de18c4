# Writes the page's service worker (cmake -P): SITE, the folder the page is put together
# in; FILES, the files it keeps (comma-separated, relative to SITE); TEMPLATE and OUTPUT. Its
# version is a digest of those files, so any change to the site makes a new one.
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
foreach(file IN LISTS FILES)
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
