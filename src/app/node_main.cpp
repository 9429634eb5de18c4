// The timedemo of the browser build, run under node: `--timedemo FILE --headless` plays
// a demo as fast as the machine goes on the headless platform, with the pictures that lie
// beside this program (or in the folder after --pictures), and prints the same line as the
// desktop's timedemo. Built with the host's file system (NODERAWFS), so FILE is any path
// node can open.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "app/demo_runs.h"
#include "platform/headless/headless_platform.h"

// The folder of the running script: the pictures are copied there by the build.
EM_JS(char*, rimeholt_script_folder, (), {
    var folder = typeof __dirname == "string" ? __dirname : ".";
    var size = lengthBytesUTF8(folder) + 1;
    var text = _malloc(size);
    stringToUTF8(folder, text, size);
    return text;
});

int main(int argc, char** argv)
{
    const bool asked = (argc == 4 || (argc == 6 && std::string_view(argv[4]) == "--pictures")) &&
                       std::string_view(argv[1]) == "--timedemo" && std::string_view(argv[3]) == "--headless";
    if (!asked) {
        std::fprintf(stderr, "usage: rimeholt_node --timedemo FILE --headless [--pictures FOLDER]\n");
        return 2;
    }
    std::ifstream demo = rimeholt::openDemoOrExit(argv[2]);
    std::string pictures;
    if (argc == 6) {
        pictures = argv[5];
    } else {
        char* folder = rimeholt_script_folder();
        pictures = folder;
        std::free(folder);
    }
    rimeholt::HeadlessPlatform platform{pictures};
    rimeholt::runDemo(platform, demo, argv[2], true);
}
