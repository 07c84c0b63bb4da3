// SPDX-License-Identifier: MIT
// importbench.cpp -- what fm1tool's import of a million-triangle sphere costs beside assimp's
// own parse of the same file, and what the game's loadObject costs beside a bare fgets loop
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fm1tool.h"
#include "objectloader.h"

namespace {

// 708 segments by 709 rings: 2 * 708 * 708 = 1,002,528 triangles.
constexpr int segments = 708, rings = 709;
// Each printed time is the fastest of these rounds, and best needs at least one.
constexpr int rounds = 3;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A UV sphere of radius 1 as OBJ, a normal per position, caps of triangles and bands of quads
// cut in two.
void writeSphere(const std::string &path) {
    FILE *out = fopen(path.c_str(), "w");
    if (!out) {
        fprintf(stderr, "writeSphere: %s: cannot write the file\n", path.c_str());
        exit(1);
    }
    const double pi = std::acos(-1.0);
    // Runs to rings inclusive, giving 710 rows of 708 positions. Each pole is written 708 times,
    // once per segment, which keeps the index arithmetic uniform.
    for (int r = 0; r <= rings; ++r) {
        const double polar = pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double around = 2 * pi * s / segments;
            const double x = std::sin(polar) * std::cos(around),
                         y = std::sin(polar) * std::sin(around), z = std::cos(polar);
            // On a sphere of radius 1 around the origin a position is its own normal, so the same
            // three numbers serve both lines.
            fprintf(out, "v %.6f %.6f %.6f\nvn %.6f %.6f %.6f\n", x, y, z, x, y, z);
        }
    }
    // OBJ counts from 1, and the modulo closes the seam: index(0, 708) is 1 again, the same as
    // index(0, 0).
    auto index = [](int r, int s) { return r * segments + (s % segments) + 1; };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = index(r, s), b = index(r + 1, s), c = index(r + 1, s + 1),
                      d = index(r, s + 1);
            // In the first band a and d are both the pole, and in the last b and c are, so the
            // triangle that would have no area is left out. That leaves 708 * (2 * 709 - 2) =
            // 1,002,528.
            if (r > 0) fprintf(out, "f %d//%d %d//%d %d//%d\n", a, a, b, b, d, d);
            if (r < rings - 1) fprintf(out, "f %d//%d %d//%d %d//%d\n", b, b, c, c, d, d);
        }
    fclose(out);
}

double assimpParse(const std::string &path, size_t &triangles) {
    const auto start = std::chrono::steady_clock::now();
    Assimp::Importer importer;
    const aiScene *scene = importer.ReadFile(path, aiProcess_Triangulate);
    // The clock stops before the faces are counted. The scene belongs to the importer, so the
    // count must be done while the importer lives. A failed read leaves triangles at 0.
    const double took = seconds(start);
    triangles = 0;
    for (unsigned m = 0; scene && m < scene->mNumMeshes; ++m)
        triangles += scene->mMeshes[m]->mNumFaces;
    return took;
}

double fm1Import(const std::string &in, const std::string &out) {
    const auto start = std::chrono::steady_clock::now();
    fflush(stdout);
    const int status = importModel(in, out, ImportOptions{});
    const double took = seconds(start);
    // Without a written model the later loads would measure nothing, so a failed import ends the
    // program.
    if (status != 0) {
        fprintf(stderr, "fm1Import: %s: import failed\n", in.c_str());
        exit(1);
    }
    return took;
}

double gameLoad(const std::string &path) {
    const auto start = std::chrono::steady_clock::now();
    Model model = loadObject(path.c_str(), 0);
    // Taken before freeObject, so that releasing the model is not part of the load time.
    const double took = seconds(start);
    freeObject(model);
    return took;
}

double fgetsLoop(const std::string &path, size_t &lines) {
    const auto start = std::chrono::steady_clock::now();
    FILE *in = fopen(path.c_str(), "r");
    // fgets stops after 254 characters, so a longer line would count more than once.
    char line[255];
    lines = 0;
    while (in && fgets(line, sizeof line, in)) ++lines;
    if (in) fclose(in);
    return seconds(start);
}

// Other work on the machine can only add time, so the minimum lies closest to the real cost.
double best(const std::vector<double> &times) {
    return *std::min_element(times.begin(), times.end());
}

}  // namespace

int main(int argc, char **argv) {
    // The process id in the default name keeps two runs at once out of each other's files.
    const std::filesystem::path dir = argc > 1 ? std::filesystem::path(argv[1])
                                               : std::filesystem::temp_directory_path() /
                                                     ("importbench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string obj = (dir / "sphere.obj").string(), fm1 = (dir / "sphere.fm1").string();
    writeSphere(obj);

    std::vector<double> parse, import, load, plain;
    size_t triangles = 0, lines = 0;
    // Interleaved, so that a busy machine weighs on both sides of each ratio alike.
    for (int round = 0; round < rounds; ++round) {
        parse.push_back(assimpParse(obj, triangles));
        import.push_back(fm1Import(obj, fm1));
        // Must follow the import, which writes the fm1 file that this load and the fgets loop
        // read.
        load.push_back(gameLoad(fm1));
        plain.push_back(fgetsLoop(fm1, lines));
    }
    printf("sphere: %zu triangles, %s: %ju bytes, %s: %ju bytes, %zu lines\n", triangles,
           obj.c_str(), uintmax_t(std::filesystem::file_size(obj)), fm1.c_str(),
           uintmax_t(std::filesystem::file_size(fm1)), lines);
    printf("assimp parse   %8.3f s (best of %d)\n", best(parse), rounds);
    // Ratios compare the best times, which may come from different rounds: 6 s against a 2 s parse
    // prints 3.00.
    printf("fm1tool import %8.3f s  %.2f x assimp's parse (goal: at most 3)\n", best(import),
           best(import) / best(parse));
    printf("fgets loop     %8.3f s\n", best(plain));
    printf("loadObject     %8.3f s  %.2f x the fgets loop\n", best(load), best(load) / best(plain));
    std::filesystem::remove_all(dir);
    return 0;
}
