// SPDX-License-Identifier: MIT
// export.cpp -- writes a .fm1 model as Wavefront OBJ with its MTL, for any model viewer
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "fm1tool.h"
#include "sourceformat.h"

namespace {

using MaterialKey = std::array<float, 8>;

MaterialKey keyOf(const ModelMaterial &m) {
    return {m.ambientDiffuse[0], m.ambientDiffuse[1], m.ambientDiffuse[2], m.ambientDiffuse[3],
            m.specular[0],       m.specular[1],       m.specular[2],       m.specular[3]};
}

std::string numbers(const float *values, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += " " + fm1Number(values[k]);
    return text;
}

// OBJ numbers its positions, normals and texture coordinates from 1 across the whole file;
// equal values share one entry.
template <size_t N>
struct Pool {
    std::map<std::array<float, N>, size_t> index;
    std::string lines;
    size_t add(const char *tag, const std::array<float, N> &value) {
        auto found = index.find(value);
        if (found != index.end()) return found->second;
        const size_t number = index.size() + 1;
        index.emplace(value, number);
        lines += tag + numbers(value.data(), int(N)) + "\n";
        return number;
    }
};

}  // namespace

int exportModel(const std::string &in, const std::string &out, bool textured, bool yUp) {
    ToolModel model;
    if (!readFm1(in, textured, model)) return 1;

    const std::filesystem::path objPath(out);
    std::filesystem::path mtlPath = objPath;
    mtlPath.replace_extension(".mtl");

    // A textured model names no texture; the game's own sit beside their models under the
    // same name (talo.fm1, talo.tga), and a viewer shows one when the MTL names it.
    std::string texture;
    if (model.textured) {
        std::filesystem::path image(in);
        image.replace_extension(".tga");
        std::error_code failed;
        if (std::filesystem::exists(image, failed))
            texture =
                std::filesystem::relative(std::filesystem::absolute(image),
                                          std::filesystem::absolute(objPath).parent_path(), failed)
                    .string();
        if (failed) texture.clear();
    }

    // The drawing colour carries over from one triangle to the next, and from part to part,
    // until a material line changes it; OBJ's usemtl does the same.
    std::map<MaterialKey, std::string> names;
    std::string mtl = "# materials of " + in + "\n";
    Pool<3> positions, normals;
    Pool<2> texCoords;
    // Faces before the first material keep the colour that happens to be current in the game;
    // they go before mtllib, where a reader gives them its default material, since after it
    // assimp gives them the library's last material.
    std::string leading, faces;
    size_t triangles = 0;
    int specularAlphas = 0;
    for (size_t p = 0; p < model.parts.size(); ++p) {
        const ToolPart &part = model.parts[p];
        (names.empty() ? leading : faces) += "o part" + std::to_string(p) + "\n";
        for (const ModelTriangle &triangle : part.triangles) {
            std::string &target =
                names.empty() && triangle.material == noMaterial ? leading : faces;
            if (triangle.material != noMaterial) {
                const ModelMaterial &m = part.materials[triangle.material];
                auto found = names.find(keyOf(m));
                if (found == names.end()) {
                    const std::string name = "material" + std::to_string(names.size());
                    found = names.emplace(keyOf(m), name).first;
                    mtl += "\nnewmtl " + name + "\n";
                    mtl += "Ka" + numbers(m.ambientDiffuse.data(), 3) + "\n";
                    mtl += "Kd" + numbers(m.ambientDiffuse.data(), 3) + "\n";
                    mtl += "Ks" + numbers(m.specular.data(), 3) + "\n";
                    mtl += "d " + fm1Number(m.ambientDiffuse[3]) + "\n";
                    mtl += "illum 2\n";
                    if (!texture.empty()) mtl += "map_Kd " + texture + "\n";
                    if (m.specular[3] != 1.0f) ++specularAlphas;
                }
                target += "usemtl " + found->second + "\n";
            }
            target += "f";
            for (ModelCorner corner : triangle.corners) {
                if (yUp) {
                    // The game's +Z up becomes +Y up: (x, y, z) becomes (x, z, -y).
                    corner.vertex = {corner.vertex[0], corner.vertex[2], -corner.vertex[1]};
                    corner.normal = {corner.normal[0], corner.normal[2], -corner.normal[1]};
                }
                const size_t v = positions.add("v", corner.vertex);
                const size_t n = normals.add("vn", corner.normal);
                if (model.textured)
                    target += " " + std::to_string(v) + "/" +
                              std::to_string(texCoords.add("vt", corner.texCoord)) + "/" +
                              std::to_string(n);
                else
                    target += " " + std::to_string(v) + "//" + std::to_string(n);
            }
            target += "\n";
            ++triangles;
        }
    }

    std::ofstream obj(objPath, std::ios::binary);
    // The up axis said in the file, so that import reads it back the same way up.
    obj << "# " << in << ": " << model.parts.size() << " parts, " << triangles << " triangles\n"
        << objExportMark << (yUp ? "+Y" : "+Z") << " up\n"
        << positions.lines << normals.lines << texCoords.lines << leading << "mtllib "
        << mtlPath.filename().string() << "\n"
        << faces;
    obj.close();
    std::ofstream mtlFile(mtlPath, std::ios::binary);
    mtlFile << mtl;
    mtlFile.close();
    if (!obj || !mtlFile) {
        fprintf(stderr, "exportModel: cannot write %s or %s\n", objPath.c_str(), mtlPath.c_str());
        return 1;
    }
    printf("%s, %s: %zu parts, %zu triangles, %zu materials\n", objPath.c_str(), mtlPath.c_str(),
           model.parts.size(), triangles, names.size());
    if (!texture.empty()) printf("  texture %s\n", texture.c_str());
    if (specularAlphas)
        printf("  %d materials have a specular alpha other than 1, which OBJ cannot hold\n",
               specularAlphas);
    return 0;
}
