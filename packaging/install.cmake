# Installing Rimeholt, and its Debian package. Included from the top-level CMakeLists.txt.
#
# Layout under the prefix (Debian's games layout, the package uses the prefix /usr):
#   games/rimeholt                          -> ../lib/games/rimeholt/rimeholt (relative link)
#   lib/games/rimeholt/                     the executable, its five pictures and the window's
#                                           icon.png, together: the game loads them from its
#                                           own folder
#   share/applications/<id>.desktop         the desktop entry
#   share/mime/packages/<id>.xml            the demo's file type, application/x-rimeholt-demo
#   share/icons/hicolor/<n>x<n>/apps/<id>.png
#   share/metainfo/<id>.metainfo.xml        AppStream
#   share/man/man6/rimeholt.6.gz
#   share/doc/rimeholt/                     copyright, changelog.gz (a native package's)
#
# Everything the game needs at run time is in the component "game"; the package holds
# that component only, so nothing that the tests or benchmarks might install gets in.
#
# Elsewhere (Windows, macOS) there is no such layout to follow: the executable and its
# pictures go to bin/ together, and that is all.

include(GNUInstallDirs)

if(NOT (UNIX AND NOT APPLE))
    install(TARGETS rimeholt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
    install(FILES ${RIMEHOLT_ASSET_SOURCES} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
    return()
endif()

set(RIMEHOLT_APP_ID org.rimeholt.Rimeholt)
set(RIMEHOLT_MAINTAINER "The Rimeholt developers <rimeholt@users.noreply.invalid>")

set(RIMEHOLT_INSTALL_GAMESDIR games CACHE STRING
    "Where the link that starts the game goes, relative to the prefix (bin for a prefix like ~/.local)")
set(RIMEHOLT_INSTALL_PRIVATEDIR lib/games/rimeholt CACHE STRING
    "The game's own folder for its executable and pictures, relative to the prefix")
foreach(dir IN ITEMS RIMEHOLT_INSTALL_GAMESDIR RIMEHOLT_INSTALL_PRIVATEDIR)
    if(IS_ABSOLUTE "${${dir}}")
        message(FATAL_ERROR "${dir} must be relative to the install prefix, not ${${dir}}")
    endif()
endforeach()

set(packaging_source ${CMAKE_CURRENT_LIST_DIR})
set(packaging_build ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_build})

# The executable and its pictures in one folder.
install(TARGETS rimeholt RUNTIME DESTINATION ${RIMEHOLT_INSTALL_PRIVATEDIR} COMPONENT game)
install(FILES ${RIMEHOLT_ASSET_SOURCES} DESTINATION ${RIMEHOLT_INSTALL_PRIVATEDIR} COMPONENT game)
# The window's icon, which the game loads from its folder as it does its pictures.
install(FILES ${packaging_source}/icons/icon-64.png DESTINATION ${RIMEHOLT_INSTALL_PRIVATEDIR}
        RENAME icon.png COMPONENT game)

# The command players type: a relative link, so the installed tree can move as a whole
# (a package unpacked anywhere, DESTDIR). SDL resolves it to the real folder.
file(RELATIVE_PATH link_target "/prefix/${RIMEHOLT_INSTALL_GAMESDIR}" "/prefix/${RIMEHOLT_INSTALL_PRIVATEDIR}/rimeholt")
file(CREATE_LINK ${link_target} ${packaging_build}/rimeholt SYMBOLIC)
install(FILES ${packaging_build}/rimeholt DESTINATION ${RIMEHOLT_INSTALL_GAMESDIR} COMPONENT game)

# The desktop: menu entry, the demo's file type, icons, AppStream. The entry starts the
# game by its full path under the prefix that is installed into (a package's is /usr), not
# through PATH, which need not hold the games' folder (root's does not); so it is written
# at install time, when that prefix is known.
install(CODE "
    set(RIMEHOLT_COMMAND \"\${CMAKE_INSTALL_PREFIX}/${RIMEHOLT_INSTALL_GAMESDIR}/rimeholt\")
    configure_file(\"${packaging_source}/${RIMEHOLT_APP_ID}.desktop.in\"
                   \"${packaging_build}/installed/${RIMEHOLT_APP_ID}.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
         FILES \"${packaging_build}/installed/${RIMEHOLT_APP_ID}.desktop\")
" COMPONENT game)
install(FILES ${packaging_source}/${RIMEHOLT_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        COMPONENT game)
foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES ${packaging_source}/icons/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${RIMEHOLT_APP_ID}.png COMPONENT game)
endforeach()
install(FILES ${packaging_source}/${RIMEHOLT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

# Manual page and the documents Debian expects in every package; compressed the way
# Debian does (gzip -9n: no name or time stamp, so the same bytes every build).
configure_file(${packaging_source}/rimeholt.6.in ${packaging_build}/rimeholt.6 @ONLY)
configure_file(${packaging_source}/changelog.in ${packaging_build}/changelog @ONLY)
find_program(RIMEHOLT_GZIP gzip)
set(man_page ${packaging_build}/rimeholt.6)
set(changelog ${packaging_build}/changelog)
if(RIMEHOLT_GZIP)
    foreach(document IN ITEMS rimeholt.6 changelog)
        execute_process(COMMAND ${RIMEHOLT_GZIP} -9n -c ${packaging_build}/${document}
                        OUTPUT_FILE ${packaging_build}/${document}.gz COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    set(man_page ${man_page}.gz)
    set(changelog ${changelog}.gz)
endif()
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${packaging_source}/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)

# The Debian package: make package (or cpack in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rimeholt)
set(CPACK_PACKAGE_VENDOR "The Rimeholt developers")
set(CPACK_PACKAGE_CONTACT "${RIMEHOLT_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Frostweavers, the ice spiders, are creeping in from the east towards the\n"
    "wall of the ice kingdom. Roll snowballs, stack them, give them two pieces\n"
    "of coal and a carrot, and they come alive as snowmen that march out and\n"
    "hurl the snowballs stacked on them into the spiders. The first spider that\n"
    "gets past the wall ends the game; your score is the time you held out.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only the game's component, as one package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RIMEHOLT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from dpkg-shlibdeps reading the executable's shared libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# make package_source: the tree without build folders and version control.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.cache/" "__pycache__")
include(CPack)
