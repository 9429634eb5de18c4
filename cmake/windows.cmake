# The Windows program, cross-compiled with MinGW-w64 (make windows; cmake/windows-toolchain.cmake).
# CMakeLists.txt includes this after its libraries and stops before the desktop's Linux part
# (tools, the Linux tests and benchmarks, the Debian package). SDL2, libpng, zlib and
# GoogleTest come from tools/windows/build-deps, static, so the program needs no DLL but
# Windows' own.
#
# The archive a player downloads, rimeholt-<version>-windows-x64.zip, is put together in
# RIMEHOLT_WINDOWS_ZIP_DIR: the program, its five pictures, the licences and a read-me.

set(RIMEHOLT_WINDOWS_ZIP_DIR ${PROJECT_BINARY_DIR} CACHE PATH "Where the Windows archive is written")
find_program(RIMEHOLT_PYTHON NAMES python3 REQUIRED)

# The icon (from the same PNG icons as Linux's) and the version information.
set(windows_icons 16 32 48 64 128 256)
list(TRANSFORM windows_icons REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/packaging/icons/icon-\\1.png")
set(RIMEHOLT_ICO ${PROJECT_BINARY_DIR}/rimeholt.ico)
add_custom_command(OUTPUT ${RIMEHOLT_ICO}
    COMMAND ${RIMEHOLT_PYTHON} ${PROJECT_SOURCE_DIR}/tools/windows/make-ico ${RIMEHOLT_ICO} ${windows_icons}
    DEPENDS ${windows_icons} ${PROJECT_SOURCE_DIR}/tools/windows/make-ico
    COMMENT "Packing the game's icons into rimeholt.ico")
set(RIMEHOLT_MANIFEST ${PROJECT_BINARY_DIR}/rimeholt.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/rimeholt.manifest ${RIMEHOLT_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/rimeholt.rc.in ${PROJECT_BINARY_DIR}/rimeholt.rc @ONLY)
add_custom_target(rimeholt_icon DEPENDS ${RIMEHOLT_ICO})
add_dependencies(rimeholt rimeholt_icon)
set_source_files_properties(${PROJECT_BINARY_DIR}/rimeholt.rc TARGET_DIRECTORY rimeholt
    PROPERTIES OBJECT_DEPENDS "${RIMEHOLT_ICO};${RIMEHOLT_MANIFEST}")

# A GUI program: Explorer opens no console for it (src/system/startup_windows.cpp gives it
# the streams of a console it was started from). Stripped in a release build.
target_sources(rimeholt PRIVATE ${PROJECT_BINARY_DIR}/rimeholt.rc ${PROJECT_SOURCE_DIR}/src/system/startup_windows.cpp)
target_link_options(rimeholt PRIVATE -mwindows $<$<CONFIG:Release>:-s>)

# The same sources give the same program wherever they are built: no folder of the machine
# in it (windows-toolchain.cmake, and tools/windows/build-deps for the libraries) and no
# time stamp in its header.
target_link_options(rimeholt PRIVATE -Wl,--no-insert-timestamp)

# ---------------------------------------------------------------------------------------
# The archive.
set(windows_zip_name rimeholt-${PROJECT_VERSION}-windows-x64)
set(RIMEHOLT_WINDOWS_ZIP ${RIMEHOLT_WINDOWS_ZIP_DIR}/${windows_zip_name}.zip)
set(windows_readme ${PROJECT_BINARY_DIR}/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${windows_readme} @ONLY NEWLINE_STYLE CRLF)
file(GLOB windows_licences ${RIMEHOLT_WINDOWS_DEPS}/licences/*.txt)
# Lists go to the script with "|" between their items; a ";" would split the command.
string(REPLACE ";" "|" windows_pictures "${RIMEHOLT_ASSET_SOURCES}")
string(REPLACE ";" "|" windows_licence_list "${windows_licences}")
add_custom_command(OUTPUT ${RIMEHOLT_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND}
        -DSTAGE=${PROJECT_BINARY_DIR}/zip/${windows_zip_name} -DZIP=${RIMEHOLT_WINDOWS_ZIP}
        -DPROGRAM=$<TARGET_FILE:rimeholt> "-DPICTURES=${windows_pictures}"
        -DLICENCE=${PROJECT_SOURCE_DIR}/LICENSE -DREADME=${windows_readme}
        "-DTHIRD_PARTY=${windows_licence_list}"
        -P ${PROJECT_SOURCE_DIR}/tools/windows/make-zip.cmake
    DEPENDS rimeholt ${RIMEHOLT_ASSET_SOURCES} ${PROJECT_SOURCE_DIR}/LICENSE ${windows_readme} ${windows_licences}
        ${PROJECT_SOURCE_DIR}/tools/windows/make-zip.cmake
    COMMENT "Packing ${windows_zip_name}.zip"
    VERBATIM)
add_custom_target(rimeholt_windows_zip ALL DEPENDS ${RIMEHOLT_WINDOWS_ZIP})

# ---------------------------------------------------------------------------------------
# The pacing of a real window, measured under Wine by tools/windows/measure-pacing; the other
# benchmarks need Google Benchmark and measure the same code as on Linux.
if(RIMEHOLT_BENCH)
    set(bench ${PROJECT_SOURCE_DIR}/bench)
    add_library(rimeholt_typical_frame STATIC ${bench}/typical_frame.cpp)
    target_link_libraries(rimeholt_typical_frame PUBLIC rimeholt_png)
    target_compile_definitions(rimeholt_typical_frame PRIVATE RIMEHOLT_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
    add_library(rimeholt_bench_figures STATIC ${bench}/cpu_seconds_windows.cpp)
    target_include_directories(rimeholt_bench_figures PUBLIC ${bench})
    add_executable(rimeholt_bench_pacing ${bench}/window_pacing.cpp)
    target_link_libraries(rimeholt_bench_pacing PRIVATE rimeholt_typical_frame rimeholt_sdl rimeholt_options
        rimeholt_bench_figures)
endif()

# ---------------------------------------------------------------------------------------
if(RIMEHOLT_TESTS)
    enable_testing()
    add_subdirectory(tests/windows)
endif()
