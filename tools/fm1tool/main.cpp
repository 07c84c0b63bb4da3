// SPDX-License-Identifier: MIT
// main.cpp -- fm1tool: import, export and check the game's models and walk areas
#include <cstdio>
#include <string>
#include <vector>

#include "fm1tool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

int usage() {
    fprintf(stderr,
            "usage: fm1tool import IN.obj|IN.gltf|IN.glb OUT.fm1 [--textured] [--y-up]\n"
            "       fm1tool export IN.fm1 OUT.obj [--textured] [--y-up]   (writes OUT.mtl too)\n"
            "       fm1tool check FILE.fm1|FILE.crd [--textured]\n"
            "       fm1tool scene house|beach|bank|island   (run beside data/)\n"
            "  --y-up: the other file has +Y up (glTF's rule, Blender's OBJ default); the game\n"
            "          has +Z up\n");
    return 2;
}

int run(int argc, char **argv) {
    std::vector<std::string> args;
    bool textured = false, yUp = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--textured")
            textured = true;
        else if (arg == "--y-up")
            yUp = true;
        else if (arg.size() > 1 && arg[0] == '-')
            return usage();
        else
            args.push_back(arg);
    }
    if (args.empty()) return usage();
    const std::string &command = args[0];
    if (command == "import" && args.size() == 3)
        return importModel(args[1], args[2], textured, yUp);
    if (command == "export" && args.size() == 3)
        return exportModel(args[1], args[2], textured, yUp);
    if (command == "check" && args.size() == 2 && !yUp) return checkFile(args[1], textured);
    if (command == "scene" && args.size() == 2 && !textured && !yUp) return checkScene(args[1]);
    return usage();
}

}  // namespace

int main(int argc, char **argv) {
    const int status = run(argc, argv);
    fflush(stdout);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build checks the tool's own memory here rather than at exit: the scene
    // check's GL context leaves the system libraries' blocks (X11, Mesa, D-Bus) behind, and
    // the checker's stack walk through them is unreliable.
    if (argc < 2 || std::string(argv[1]) != "scene") __lsan_do_leak_check();
#endif
    return status;
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options() {
    return "leak_check_at_exit=0";
}
#endif
