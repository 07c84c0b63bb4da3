// SPDX-License-Identifier: MIT
// main.cpp -- fm1tool: import, export, check and preview the game's models and walk areas
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fm1tool.h"
#include "sourceformat.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Turns the command line into one call of importModel, exportModel, checkFile, previewModel or
// checkScene and passes its result back as the exit status. run first reads the whole line, so
// options may stand before or after the command and its files. Placement options go through
// placementStep and number, and gather in the order given. A command then runs only if its file
// count fits and no option was given that it refuses. A wrong command line ends with status 2
// before a model is opened.
constexpr char usageText[] =
    "usage: fm1tool import IN OUT.fm1 [--textured] [--y-up|--z-up] [--merge[=material]]\n"
    "                      [--rotate AXIS:DEGREES] [--scale FACTOR] [--fit HEIGHT]\n"
    "                      [--ground] [--centre]\n"
    "       fm1tool export IN.fm1 OUT.obj [--textured] [--y-up]   (writes OUT.mtl too)\n"
    "       fm1tool check FILE.fm1|FILE.crd [--textured]\n"
    "       fm1tool preview IN.fm1 OUT.png [--textured] [--texture T.tga]\n"
    "       fm1tool scene house|beach|bank|island   (run beside data/)\n"
    "  IN: OBJ, glTF (.gltf, .glb) or any other format assimp reads (Collada, FBX, AC3D, STL,\n"
    "      OFF, PLY, 3MF, AMF, 3DS, ...)\n"
    "  --textured: the model carries texture coordinates; import writes OUT.tga from the\n"
    "          diffuse texture, preview draws with the .tga beside the model (or T.tga)\n"
    "  --y-up, --z-up: the other file has +Y (Blender's OBJ default) or +Z up, whatever the\n"
    "          file or its format says; the game has +Z up. Without them, import takes:\n"
    "  --merge: all nodes in one part; --merge=material: one part per material\n"
    "  placement, applied in the order given, after the turn to +Z up:\n"
    "    --rotate x:90   a turn about the game's x, y or z axis, in degrees\n"
    "    --scale 0.01    every coordinate times the factor\n"
    "    --fit 4         scaled so that it stands 4 units tall (z)\n"
    "    --ground        moved up or down to stand on z = 0\n"
    "    --centre        moved so that its x and y middle is at 0\n";

// The up axes of the formats go in where the options name them.
int usage(FILE *to, int status) {
    const std::string text = usageText;
    const std::string after = "Without them, import takes:\n";
    // The result of find goes unchecked, so the phrase in after must stay word for word in
    // usageText. Were it missing, npos plus the length would wrap round to a small offset and the
    // table would land near the top of the text.
    const size_t at = text.find(after) + after.size();
    fputs((text.substr(0, at) + upAxisTable() + text.substr(at)).c_str(), to);
    return status;
}

// The whole text must be one finite number: "1.5" passes, "1.5x" stops at the x, an empty text
// leaves end at its start, and "inf" or "1e99" fails isfinite. value is written even when the
// result is false.
bool number(const char *text, float &value) {
    char *end = nullptr;
    value = std::strtof(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

// A placement step and its value from the argument after it; false when it is not one.
bool placementStep(const std::string &arg, const char *value, PlacementStep &step, bool &bad) {
    bad = false;
    if (arg == "--ground" || arg == "--centre") {
        step.kind = arg == "--ground" ? PlacementStep::ground : PlacementStep::centre;
        return true;
    }
    if (arg != "--rotate" && arg != "--scale" && arg != "--fit") return false;
    // Set ahead of the checks, so that each early return below means "a placement option, but its
    // value is missing or wrong". Only the end of the function clears it.
    bad = true;
    if (!value) return true;
    if (arg == "--rotate") {
        // For "y:-45" the colon is at index 1, number reads "-45" from index 2, and the axis
        // becomes 1, the letter's place in "xyz". Capital letters count too, and the angle may be
        // zero or negative.
        const std::string v = value;
        static const std::string axes = "xyz";
        if (v.size() < 3 || v[1] != ':' ||
            axes.find(char(std::tolower(v[0]))) == std::string::npos ||
            !number(value + 2, step.value))
            return true;
        step.kind = PlacementStep::rotate;
        step.axis = int(axes.find(char(std::tolower(v[0]))));
    } else {
        // Zero and negative values are refused for both --scale and --fit.
        if (!number(value, step.value) || !(step.value > 0)) return true;
        step.kind = arg == "--scale" ? PlacementStep::scale : PlacementStep::fit;
    }
    bad = false;
    return true;
}

// Returns 0 for help, 2 for a wrong command line, and otherwise whatever the command's function
// returned.
int run(int argc, char **argv) {
    std::vector<std::string> args;
    ImportOptions options;
    bool yUp = false, zUp = false, placed = false, merged = false;
    std::string texture;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        PlacementStep step{};
        bool bad = false;
        if (arg == "--help" || arg == "-h") {
            return usage(stdout, 0);
        } else if (arg == "--textured") {
            options.textured = true;
        } else if (arg == "--y-up") {
            yUp = true;
        } else if (arg == "--z-up") {
            zUp = true;
        } else if (arg == "--merge" || arg == "--merge=material") {
            options.merge = arg == "--merge" ? MergeMode::one : MergeMode::perMaterial;
            merged = true;
        } else if (arg == "--texture" && k + 1 < argc) {
            // Takes the next argument whatever it looks like. A --texture at the very end has
            // none, so it falls through to the unknown option message.
            texture = argv[++k];
        } else if (placementStep(arg, k + 1 < argc ? argv[k + 1] : nullptr, step, bad)) {
            if (bad) {
                fprintf(stderr, "fm1tool: %s wants %s, found \"%s\"\n", arg.c_str(),
                        arg == "--rotate" ? "AXIS:DEGREES (x:90)" : "a number above 0",
                        k + 1 < argc ? argv[k + 1] : "");
                return 2;
            }
            // Skips the value placementStep has read. Otherwise the 4 of "--fit 4" would land in
            // args and upset the file count below.
            if (step.kind != PlacementStep::ground && step.kind != PlacementStep::centre) ++k;
            options.steps.push_back(step);
            placed = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" doesn't come here but counts as a file name.
            fprintf(stderr, "fm1tool: unknown option %s\n", arg.c_str());
            return usage(stderr, 2);
        } else {
            args.push_back(arg);
        }
    }
    if (yUp && zUp) {
        fprintf(stderr, "fm1tool: --y-up and --z-up together\n");
        return 2;
    }
    options.up = yUp ? UpAxis::y : zUp ? UpAxis::z : UpAxis::byFormat;
    // --y-up is left out because export takes it as well; the commands that refuse it test yUp
    // themselves.
    const bool importOnly = zUp || placed || merged;
    if (args.empty()) return usage(stderr, 2);
    const std::string &command = args[0];
    // The sizes count the command word itself, so 3 means a command and two files.
    if (command == "import" && args.size() == 3 && texture.empty())
        return importModel(args[1], args[2], options);
    if (command == "export" && args.size() == 3 && !importOnly && texture.empty())
        return exportModel(args[1], args[2], options.textured, yUp);
    if (command == "check" && args.size() == 2 && !yUp && !importOnly && texture.empty())
        return checkFile(args[1], options.textured);
    if (command == "preview" && args.size() == 3 && !yUp && !importOnly)
        return previewModel(args[1], args[2], options.textured, texture);
    if (command == "scene" && args.size() == 2 && !options.textured && !yUp && !importOnly &&
        texture.empty())
        return checkScene(args[1]);
    return usage(stderr, 2);
}

}  // namespace

int main(int argc, char **argv) {
    const int status = run(argc, argv);
    // Must come before the leak check, which ends the process when it finds a leak and would lose
    // output still in the buffer.
    fflush(stdout);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build checks the tool's own memory here rather than at exit: the scene
    // check's and the preview's GL context leave the system libraries' blocks (X11, Mesa, D-Bus)
    // behind, and the checker's stack walk through them is unreliable.
    if (argc < 2 || (std::string(argv[1]) != "scene" && std::string(argv[1]) != "preview"))
        __lsan_do_leak_check();
#endif
    return status;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime looks this function up by its plain C name at startup. Its option turns
// off the check at exit, which leaves the call in main as the one that runs.
extern "C" const char *__asan_default_options() {
    return "leak_check_at_exit=0";
}
#endif
