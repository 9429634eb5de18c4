# The browser build, configured with emcmake (make web, make test-web): the page, the unit
# tests and a timedemo run under node, and the frame benchmark under node. CMakeLists.txt
# includes this after its libraries and stops before the desktop's part (SDL, the
# executable, its tests, benchmarks and package), none of which exists here. The libraries,
# the web platform's among them (src/platform/web), are defined in their own folders.
#
# Third-party libraries come from tools/web/build-deps: pass its deps folder as both
# CMAKE_PREFIX_PATH and CMAKE_FIND_ROOT_PATH (emscripten's toolchain searches only below
# the find root), and node as CMAKE_CROSSCOMPILING_EMULATOR ("node;--no-experimental-fetch").

set(RIMEHOLT_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the page is put together")
# The pictures the game loads; the page fetches them into the program's file system.
set(web_pictures ${RIMEHOLT_ASSETS})
list(TRANSFORM web_pictures PREPEND ${PROJECT_SOURCE_DIR}/assets/ OUTPUT_VARIABLE web_picture_sources)

# Exceptions: the loaders throw (ImageError, DemoError) and the platforms and front ends
# catch them. Only the code that catches is built with -fexceptions: in emscripten each
# call that might throw through a function built with it goes out to JavaScript and back,
# which costs the page some 30 KB. A throw passes through the rest of the code unseen, so
# the game's code, which throws nothing, is built without. The tests catch the scripted
# platform's ProgramEnded, and are built with it.
foreach(catching rimeholt_png rimeholt_headless rimeholt_web rimeholt_demo_runs)
    target_compile_options(${catching} PRIVATE -fexceptions)
endforeach()
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)


# Programs run under node read and write the host's files (NODERAWFS), see its environment
# (node-env.js), and end with their exit status.
function(rimeholt_node_program target)
    target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1
        "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/tools/web/node-env.js")
endfunction()

# ---------------------------------------------------------------------------------------
# The page: rimeholt.js and rimeholt.wasm, the page's own files and the pictures, in
# RIMEHOLT_WEB_SITE. The game's loop blocks, so it runs under Asyncify; the calls that
# suspend it are the two in ASYNCIFY_IMPORTS. The JavaScript is a factory
# (createRimeholt), so the page can start a fresh game, or a demo, without reloading.
add_executable(rimeholt_page src/app/web_main.cpp)
target_link_libraries(rimeholt_page PRIVATE rimeholt_web rimeholt_demo_runs)
# Asyncify rewrites every function that may be on the stack when the game is suspended,
# which by default is any function that makes an indirect call or a call that may throw
# (those go out to JavaScript and back). The game is suspended only in the web platform's
# flip, sleep and waits; the functions below are never on the stack there, so they are left
# alone, which keeps the page under 512 KB. The libraries never call back into the game: C++'s
# (its templates' names begin with their type, and Binaryen names the functions it merges
# byn$mgfn-shared$...), C's stdio, libpng and zlib, and the loaders and checks. The names go
# to emscripten in a file, one a line, as some hold spaces.
set(web_never_suspended "std::*" "void std::*" "byn$mgfn-shared$std::*" "byn$mgfn-shared$png_*"
    "__cxa_*" "__cxxabiv1::*" "__dynamic_cast" "operator new*"
    "png_*" "inflate*" "*printf*" "*scanf*" "fmt_*" "pop_arg" "fread" "fclose" "fflush" "__overflow" "__uflow"
    "__toread" "__fwritex" "__fseeko_unlocked" "__ftello_unlocked"
    "rimeholt::loadPng*" "rimeholt::decodePng*" "rimeholt::(anonymous namespace)::read*"
    "rimeholt::(anonymous namespace)::fail*" "rimeholt::demo::DemoReader::*"
    "rimeholt::demo::checkDemo*" "rimeholt::demo::openDemo*" "rimeholt::demo::DemoWriter::*"
    "rimeholt::stateCheck*" "rimeholt::fullCheck*" "rimeholt::Canvas::*")
# The platform's answers from the input state and the page's events, and the ends: a failed
# picture, a refused demo and the program's end leave through exit(), which never returns.
list(APPEND web_never_suspended "rimeholt::PlatformBase::*" "rimeholt::WebPlatform::pumpEvents*"
    "rimeholt::WebPlatform::loadImage*" "rimeholt::WebPlatform::fail*" "rimeholt::WebPlatform::endProgram*"
    "rimeholt::(anonymous namespace)::refuse*" "rimeholt::demo::Recorder::endProgram*"
    "rimeholt::demo::Recorder::mouse*" "rimeholt::demo::Recorder::keyHit*"
    "rimeholt::demo::Recorder::milliseconds*" "rimeholt::demo::Recorder::flush*")
# What runs before the game and after it, the static constructors and destructors, and what
# only tears down or hands over: the platform's destructor, the demo player's canvas.
list(APPEND web_never_suspended "__wasm_call_ctors" "__cxx_global_array_dtor*" "rimeholt::WebPlatform::~WebPlatform*"
    "rimeholt::demo::Player::canvas*")
list(JOIN web_never_suspended "\n" web_never_suspended)
set(web_never_suspended_file ${PROJECT_BINARY_DIR}/never-suspended.txt)
file(CONFIGURE OUTPUT ${web_never_suspended_file} CONTENT "${web_never_suspended}\n" @ONLY)
set_property(TARGET rimeholt_page APPEND PROPERTY LINK_DEPENDS ${web_never_suspended_file})
target_link_options(rimeholt_page PRIVATE
    -Oz -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=[\"rimeholt_yield_until\",\"rimeholt_wait_for_input\"]"
    -sASYNCIFY_REMOVE=@${web_never_suspended_file} -sMALLOC=emmalloc
    -sMODULARIZE=1 -sEXPORT_NAME=createRimeholt -sENVIRONMENT=web
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"addRunDependency\",\"removeRunDependency\"]"
    -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576)
# The build without SIMD (RIMEHOLT_WEB_SIMD=OFF) makes the page's second program alone,
# rimeholt-nosimd.js and .wasm; the build with SIMD puts the site together, that program
# copied from RIMEHOLT_WEB_NOSIMD (the other build's RIMEHOLT_WEB_SITE; make web builds both).
set(RIMEHOLT_WEB_NOSIMD "" CACHE PATH "Where the page's program without SIMD was built")
if(RIMEHOLT_WEB_SIMD)
    set(web_program rimeholt)
else()
    set(web_program rimeholt-nosimd)
endif()
set_target_properties(rimeholt_page PROPERTIES OUTPUT_NAME ${web_program} RUNTIME_OUTPUT_DIRECTORY ${RIMEHOLT_WEB_SITE})

if(RIMEHOLT_WEB_SIMD)
    # The page's script is ES modules, one a job (src/platform/web/page); esbuild (Debian's
    # package) bundles them into the site's one rimeholt-page.js, minified, as it minifies the
    # style sheet and the service worker: the source keeps its comments, the download does not.
    find_program(RIMEHOLT_ESBUILD esbuild REQUIRED)
    set(web_esbuild ${RIMEHOLT_ESBUILD} --log-level=warning --minify --target=es2020,safari14)
    set(web_page_files index.html rimeholt.webmanifest)
    list(TRANSFORM web_page_files PREPEND ${PROJECT_SOURCE_DIR}/src/platform/web/ OUTPUT_VARIABLE web_page_sources)
    file(GLOB web_script_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/web/page/*.mjs)
    # The page's own files, which a visit loads and the service worker keeps (Chromium loads the
    # manifest's 192 pixel icon on every visit), and the icons a phone's home screen takes,
    # which the browser fetches and keeps itself when the page is added there.
    set(web_site_files ${web_page_files} rimeholt-page.js rimeholt.css ${web_pictures} icon.png icon-192.png)
    set(web_home_icons icon-180.png icon-512.png icon-maskable-512.png)
    set(web_site_copies ${web_site_files} ${web_home_icons})
    list(TRANSFORM web_site_copies PREPEND ${RIMEHOLT_WEB_SITE}/)
    set(web_icon_copies icon-192.png ${web_home_icons})
    list(TRANSFORM web_icon_copies PREPEND ${PROJECT_SOURCE_DIR}/packaging/icons/ OUTPUT_VARIABLE web_home_icon_sources)
    set(web_icon_dir ${PROJECT_SOURCE_DIR}/packaging/icons)
    add_custom_command(OUTPUT ${web_site_copies}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${RIMEHOLT_WEB_SITE}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_page_sources} ${web_picture_sources} ${RIMEHOLT_WEB_SITE}
        COMMAND ${web_esbuild} --bundle --format=iife ${PROJECT_SOURCE_DIR}/src/platform/web/page/main.mjs
            --outfile=${RIMEHOLT_WEB_SITE}/rimeholt-page.js
        COMMAND ${web_esbuild} ${PROJECT_SOURCE_DIR}/src/platform/web/rimeholt.css --outfile=${RIMEHOLT_WEB_SITE}/rimeholt.css
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_icon_dir}/icon-32.png ${RIMEHOLT_WEB_SITE}/icon.png
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_home_icon_sources} ${RIMEHOLT_WEB_SITE}
        DEPENDS ${web_page_sources} ${web_picture_sources} ${web_icon_dir}/icon-32.png ${web_home_icon_sources}
            ${web_script_sources} ${PROJECT_SOURCE_DIR}/src/platform/web/rimeholt.css
        COMMENT "Putting the page together in ${RIMEHOLT_WEB_SITE}")
    # The service worker that keeps every file of the page for playing offline, versioned by
    # their contents.
    list(JOIN web_site_files "," web_kept_list)
    set(web_programs rimeholt.js rimeholt.wasm)
    set(web_plain_copies "")
    if(RIMEHOLT_WEB_NOSIMD)
        set(web_plain_files rimeholt-nosimd.js rimeholt-nosimd.wasm)
        list(TRANSFORM web_plain_files PREPEND ${RIMEHOLT_WEB_NOSIMD}/ OUTPUT_VARIABLE web_plain_sources)
        list(TRANSFORM web_plain_files PREPEND ${RIMEHOLT_WEB_SITE}/ OUTPUT_VARIABLE web_plain_copies)
        add_custom_command(OUTPUT ${web_plain_copies}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_plain_sources} ${RIMEHOLT_WEB_SITE}
            DEPENDS ${web_plain_sources}
            COMMENT "Putting the program without SIMD in the page")
        list(APPEND web_programs ${web_plain_files})
    endif()
    list(JOIN web_programs "," web_program_list)
    set(web_service_worker ${RIMEHOLT_WEB_SITE}/service-worker.js)
    add_custom_command(OUTPUT ${web_service_worker}
        COMMAND ${CMAKE_COMMAND} -DSITE=${RIMEHOLT_WEB_SITE} -DFILES=${web_kept_list} -DPROGRAMS=${web_program_list}
            -DSCRIPTS=${PROJECT_SOURCE_DIR}/src/platform/web/page
            -DTEMPLATE=${PROJECT_SOURCE_DIR}/src/platform/web/service-worker.js.in
            -DOUTPUT=${PROJECT_BINARY_DIR}/service-worker.js -P ${PROJECT_SOURCE_DIR}/cmake/web-service-worker.cmake
        COMMAND ${web_esbuild} --bundle --format=iife ${PROJECT_BINARY_DIR}/service-worker.js --outfile=${web_service_worker}
        DEPENDS ${web_site_copies} ${web_plain_copies} $<TARGET_FILE:rimeholt_page>
            ${PROJECT_SOURCE_DIR}/src/platform/web/service-worker.js.in ${PROJECT_SOURCE_DIR}/src/platform/web/page/programs.mjs
            ${PROJECT_SOURCE_DIR}/cmake/web-service-worker.cmake
        COMMENT "Writing the page's service worker")
    add_custom_target(rimeholt_site ALL DEPENDS ${web_site_copies} ${web_service_worker})
    add_dependencies(rimeholt_site rimeholt_page)
endif()

# ---------------------------------------------------------------------------------------
# The timedemo under node, with the pictures beside it as the desktop has them.
add_executable(rimeholt_node src/app/node_main.cpp)
target_link_libraries(rimeholt_node PRIVATE rimeholt_headless rimeholt_demo_runs)
rimeholt_node_program(rimeholt_node)
rimeholt_pictures_beside(rimeholt_node)

# ---------------------------------------------------------------------------------------
# The unit tests under node: every tests/test_*.cpp but those of SDL, so the same game
# runs through the same tests, the replay's hashes among them. One binary, two ctest
# entries (node takes a good part of a second to start, so not one entry per test).
if(RIMEHOLT_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    add_library(rimeholt_testing STATIC
        tests/support/expected_text.cpp
        tests/support/png_writer.cpp
        tests/support/scripted_platform.cpp
        tests/support/process_posix.cpp
    )
    target_include_directories(rimeholt_testing PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(rimeholt_testing PUBLIC rimeholt_game rimeholt_platform rimeholt_png PNG::PNG)
    target_compile_options(rimeholt_testing PUBLIC -fexceptions)

    file(GLOB web_unit_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/test_*.cpp)
    # SDL's keys and the SDL platform have no place in a browser, nor has the desktop's
    # clock, whose absolute sleep (clock_nanosleep) never returns under node, nor the
    # desktop systems' file names (the page has no files of the player's).
    list(REMOVE_ITEM web_unit_tests ${PROJECT_SOURCE_DIR}/tests/test_key_codes.cpp
        ${PROJECT_SOURCE_DIR}/tests/test_sdl_platform.cpp ${PROJECT_SOURCE_DIR}/tests/test_clock.cpp
        ${PROJECT_SOURCE_DIR}/tests/test_system.cpp ${PROJECT_SOURCE_DIR}/tests/test_sdl_gamepad.cpp
        ${PROJECT_SOURCE_DIR}/tests/test_steered_pointer.cpp)
    add_executable(rimeholt_wasm_tests ${web_unit_tests} tests/web/test_web_input.cpp tests/web/test_page_pixels.cpp
        # The desktop's window logic and command line need no SDL, so they are tested here too.
        src/platform/sdl/video_driver.cpp src/platform/sdl/presenter_choice.cpp src/platform/sdl/full_screen_keys.cpp)
    target_link_libraries(rimeholt_wasm_tests PRIVATE rimeholt_testing rimeholt_demo_runs rimeholt_web_input
        rimeholt_headless rimeholt_options GTest::gtest_main)
    target_compile_definitions(rimeholt_wasm_tests PRIVATE
        RIMEHOLT_REPLAY_HASHES="${PROJECT_SOURCE_DIR}/tests/replay/hashes.txt"
        RIMEHOLT_FUZZ_FOLDER="${PROJECT_SOURCE_DIR}/tests/fuzz")
    rimeholt_node_program(rimeholt_wasm_tests)
    add_test(NAME wasm_replay COMMAND rimeholt_wasm_tests --gtest_filter=Replay.*)
    add_test(NAME wasm_unit_tests COMMAND rimeholt_wasm_tests --gtest_filter=-Replay.*)
    set_tests_properties(wasm_replay wasm_unit_tests PROPERTIES LABELS wasm TIMEOUT 300)
endif()

# ---------------------------------------------------------------------------------------
# The timedemo under node (tests/web/timedemo.py): the reference demo, recorded with the
# game's pictures, must reach its own final check, and the desktop's timedemo the same one
# when RIMEHOLT_DESKTOP names a desktop build's rimeholt (make test-web passes it); and the
# demos the desktop build recorded on the scripted platform (tests/fuzz/demo_corpus), with
# that platform's pictures written out as files.
if(RIMEHOLT_TESTS)
    set(RIMEHOLT_DESKTOP "" CACHE FILEPATH "A desktop rimeholt whose timedemo the browser build's must match")
    set(web_desktop_option "")
    if(RIMEHOLT_DESKTOP)
        set(web_desktop_option --desktop ${RIMEHOLT_DESKTOP})
    endif()
    include(${PROJECT_SOURCE_DIR}/cmake/python-tests.cmake)
    set(web_timedemo ${PROJECT_SOURCE_DIR}/tests/web/timedemo.py)
    rimeholt_python_test(wasm_timedemo_reference SCRIPT ${web_timedemo} LABEL wasm TIMEOUT 300
        ARGS $<TARGET_FILE:rimeholt_node> ${PROJECT_SOURCE_DIR}/tests/demo/reference.demo ${web_desktop_option})
    # A game played by the keys alone in the desktop's window, recorded there.
    rimeholt_python_test(wasm_timedemo_keyboard SCRIPT ${web_timedemo} LABEL wasm TIMEOUT 300
        ARGS $<TARGET_FILE:rimeholt_node> ${PROJECT_SOURCE_DIR}/tests/demo/keyboard.demo ${web_desktop_option})

    add_executable(rimeholt_fixture_pictures tests/web/fixture_pictures.cpp)
    target_link_libraries(rimeholt_fixture_pictures PRIVATE rimeholt_testing)
    rimeholt_node_program(rimeholt_fixture_pictures)
    set(web_fixture_folder ${PROJECT_BINARY_DIR}/fixture_pictures)
    add_test(NAME wasm_fixture_pictures COMMAND ${CMAKE_COMMAND} -E make_directory ${web_fixture_folder})
    add_test(NAME wasm_fixture_pictures_written COMMAND rimeholt_fixture_pictures ${web_fixture_folder})
    set_tests_properties(wasm_fixture_pictures PROPERTIES FIXTURES_SETUP web_folder)
    set_tests_properties(wasm_fixture_pictures_written PROPERTIES FIXTURES_REQUIRED web_folder
        FIXTURES_SETUP web_pictures)
    foreach(demo snowman lost)
        rimeholt_python_test(wasm_timedemo_${demo} SCRIPT ${web_timedemo} LABEL wasm TIMEOUT 300
            ARGS $<TARGET_FILE:rimeholt_node> ${PROJECT_SOURCE_DIR}/tests/fuzz/demo_corpus/${demo}.demo
                --pictures ${web_fixture_folder})
        set_tests_properties(wasm_timedemo_${demo} PROPERTIES FIXTURES_REQUIRED web_pictures)
    endforeach()
    set_tests_properties(wasm_fixture_pictures wasm_fixture_pictures_written PROPERTIES LABELS wasm TIMEOUT 300)

endif()
if(RIMEHOLT_TESTS AND RIMEHOLT_WEB_SIMD)
    # The page's own rules (layout, pacing, demo addresses), pure functions, under node's test
    # runner.
    file(GLOB web_page_rule_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/web/page/*.test.mjs)
    find_program(RIMEHOLT_NODE node REQUIRED)
    add_test(NAME web_page_rules COMMAND ${RIMEHOLT_NODE} --test ${web_page_rule_tests})
    set_tests_properties(web_page_rules PROPERTIES LABELS web TIMEOUT 60)

    # The page in each browser engine (tests/web: chromium.py, firefox.py, webkit.py), with
    # Debian's chromium, firefox-esr and webkit2gtk-driver. Firefox and WebKit have no virtual
    # time and start sessions in seconds: their runs are the longer.
    foreach(engine chromium firefox webkit)
        rimeholt_python_test(web_page_${engine} SCRIPT ${PROJECT_SOURCE_DIR}/tests/web/test_page.py LABEL web
            TIMEOUT 900 ARGS --engine ${engine} ${RIMEHOLT_WEB_SITE} $<TARGET_FILE:rimeholt_node>)
        # The page without a mouse: the keyboard alone, a scripted gamepad, the live region.
        rimeholt_python_test(web_page_without_mouse_${engine}
            SCRIPT ${PROJECT_SOURCE_DIR}/tests/web/test_page_without_mouse.py
            LABEL web TIMEOUT 300 ARGS --engine ${engine} ${RIMEHOLT_WEB_SITE}
            ENVIRONMENT RIMEHOLT_SCREENSHOTS=${PROJECT_BINARY_DIR}/page_screenshots)
        set_tests_properties(web_page_without_mouse_${engine} PROPERTIES RUN_SERIAL TRUE)
    endforeach()
    # A visit loads at most 512 KB, with either program.
    rimeholt_python_test(web_site_size SCRIPT ${PROJECT_SOURCE_DIR}/tests/web/site_size.py LABEL web TIMEOUT 30
        ARGS ${RIMEHOLT_WEB_SITE})
    # WPE WebKit (Debian's wpewebkit-driver and cog) has no SIMD: it plays the second program.
    rimeholt_python_test(web_page_wpe SCRIPT ${PROJECT_SOURCE_DIR}/tests/web/test_page_without_simd.py LABEL web
        TIMEOUT 300 ARGS ${RIMEHOLT_WEB_SITE})
    # One browser at a time: each measures frames, which another beside it would slow.
    set_tests_properties(web_page_chromium web_page_firefox web_page_webkit web_page_wpe PROPERTIES RUN_SERIAL TRUE)
endif()

# ---------------------------------------------------------------------------------------
# The typical frame's composition under node (bench/frame_composition.cpp without its SDL
# variant, with the page's bytes), for a figure beside the desktop's: rimeholt_bench_frame.js.
if(RIMEHOLT_BENCH)
    find_package(benchmark REQUIRED)
    add_library(rimeholt_typical_frame STATIC bench/typical_frame.cpp)
    target_link_libraries(rimeholt_typical_frame PUBLIC rimeholt_png)
    target_compile_definitions(rimeholt_typical_frame PRIVATE RIMEHOLT_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
    add_executable(rimeholt_bench_frame bench/frame_composition.cpp)
    target_link_libraries(rimeholt_bench_frame PRIVATE rimeholt_typical_frame rimeholt_web_input benchmark::benchmark)
    target_compile_definitions(rimeholt_bench_frame PRIVATE RIMEHOLT_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
    target_compile_options(rimeholt_bench_frame PRIVATE -fexceptions)
    rimeholt_node_program(rimeholt_bench_frame)
endif()
