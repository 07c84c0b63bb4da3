// SPDX-License-Identifier: MIT
// objectdrawer.cpp -- draws a loaded model part by part with immediate-mode OpenGL
#include "objectdrawer.h"

#include <climits>
#include <cstddef>

namespace {

// No matrix save between parts: each part is placed in the frame of the one before, so moving
// part 0 moves the whole model.
void placePartInGL(const ModelPart &part) {
    // GL multiplies each call onto the right of the current matrix, so a vertex is turned about z
    // first, then y, then x, and moved last. placePart repeats this order; if the two differed,
    // the boxes would not match what is drawn.
    glTranslatef(part.x, part.y, part.z);
    glRotatef(part.rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(part.rotY, 0.0f, 1.0f, 0.0f);
    glRotatef(part.rotZ, 0.0f, 0.0f, 1.0f);
}

// The order matters: placePart reads the translation from elements 0 to 2 and the degrees from 3
// to 5. boxesFit compares the same six values exactly, so even a tiny move forces a rebuild.
std::array<float, 6> placementOf(const ModelPart &part) {
    return {part.x, part.y, part.z, part.rotX, part.rotY, part.rotZ};
}

// The colour is set beside the material because GL draws with the current colour when lighting is
// off and with the material when it is on.
void applyMaterial(const ModelMaterial &material) {
    glColor4f(material.ambientDiffuse[0], material.ambientDiffuse[1], material.ambientDiffuse[2],
              material.ambientDiffuse[3]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material.ambientDiffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular.data());
}

void drawTriangle(const ModelTriangle &triangle, bool textured) {
    glBegin(GL_TRIANGLES);
    for (const ModelCorner &corner : triangle.corners) {
        // glVertex3f takes the normal and texture coordinate current at that moment, so both have
        // to be set before it.
        glNormal3f(corner.normal[0], corner.normal[1], corner.normal[2]);
        if (textured) glTexCoord2f(corner.texCoord[0], corner.texCoord[1]);
        glVertex3f(corner.vertex[0], corner.vertex[1], corner.vertex[2]);
    }
    glEnd();
}

// Half of INT_MIN keeps x + w from overflowing in overlaps: -1073741824 + 2147483647 = 1073741823.
constexpr PixelBox everywhere = {INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX};

bool boxesFit(const Model &model, const TriangleBoxes &boxes) {
    // The size test comes before the loop, which indexes placements and triangles by part;
    // buildBoxes fills both together, so one size covers both.
    if (!boxes.valid || boxes.parts != model.parts ||
        boxes.placements.size() != std::size_t(model.partCount))
        return false;
    for (int p = 0; p < model.partCount; ++p)
        if (boxes.placements[std::size_t(p)] != placementOf(model.parts[p]) ||
            boxes.triangles[std::size_t(p)] != model.parts[p].triangles)
            return false;
    return true;
}

// The caller stores the matrices and the viewport in boxes first, since the boxes are computed
// from them here.
void buildBoxes(const Model &model, TriangleBoxes &boxes) {
    boxes.valid = true;
    boxes.parts = model.parts;
    boxes.placements.clear();
    boxes.triangles.clear();
    boxes.boxes.clear();
    Matrix m = multiply(toMatrix(boxes.projection), toMatrix(boxes.modelview));
    for (int p = 0; p < model.partCount; ++p) {
        const ModelPart &part = model.parts[p];
        boxes.placements.push_back(placementOf(part));
        boxes.triangles.push_back(part.triangles);
        // m is carried from part to part, as GL's matrix is while drawing, so each part builds on
        // the one before.
        m = placePart(m, boxes.placements.back().data());
        for (int32_t t = 0; t < part.triangleCount; ++t) {
            DeviceBounds bounds = noBounds;
            bool bounded = true;
            for (const ModelCorner &corner : part.triangles[t].corners)
                bounded = addVertex(m, corner.vertex, bounds) && bounded;
            // One corner that addVertex refuses is enough to give up the tight box, because the
            // other corners alone do not bound the triangle.
            boxes.boxes.push_back(bounded ? windowBox(bounds, boxes.viewport) : everywhere);
        }
    }
}

}  // namespace

void drawObject(Model model) {
    for (int p = 0; p < model.partCount; ++p) {
        const ModelPart &part = model.parts[p];
        placePartInGL(part);
        for (int32_t t = 0; t < part.triangleCount; ++t) {
            const ModelTriangle &triangle = part.triangles[t];
            // A triangle without a material draws with whatever is current, which may come from an
            // earlier part or from before the call.
            if (triangle.material != noMaterial) applyMaterial(part.materials[triangle.material]);
            drawTriangle(triangle, model.textured == 1);
        }
    }
}

int drawObjectInBox(Model model, const PixelBox &box, TriangleBoxes &boxes) {
    std::array<GLfloat, 16> modelview, projection;
    std::array<GLint, 4> viewport;
    // The matrices are read before any part is placed, because placePartInGL changes the
    // model-view matrix and buildBoxes starts from the unplaced frame.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    if (!boxesFit(model, boxes) || modelview != boxes.modelview || projection != boxes.projection ||
        viewport != boxes.viewport) {
        boxes.modelview = modelview;
        boxes.projection = projection;
        boxes.viewport = viewport;
        buildBoxes(model, boxes);
    }

    const bool textured = model.textured == 1;
    int sent = 0;
    // Runs on across parts to match the flat order of boxes.boxes, and advances for skipped
    // triangles too.
    std::size_t index = 0;
    // What skipped triangles would have left current: the last material line among them, and
    // the last corner sent when the last triangle is skipped.
    const ModelMaterial *pendingMaterial = nullptr;
    const ModelCorner *skippedCorner = nullptr;
    for (int p = 0; p < model.partCount; ++p) {
        const ModelPart &part = model.parts[p];
        // A part is placed even if all its triangles are skipped, since later parts stand in its
        // frame.
        placePartInGL(part);
        for (int32_t t = 0; t < part.triangleCount; ++t, ++index) {
            const ModelTriangle &triangle = part.triangles[t];
            const ModelMaterial *material =
                triangle.material != noMaterial ? &part.materials[triangle.material] : nullptr;
            if (!overlaps(boxes.boxes[index], box)) {
                // A later skipped material replaces an earlier one. If triangles 0 and 1 set
                // materials 0 and 1 and are both skipped, triangle 2 without its own is drawn with
                // material 1.
                if (material) pendingMaterial = material;
                skippedCorner = &triangle.corners[2];
                continue;
            }
            if (!material) material = pendingMaterial;
            if (material) applyMaterial(*material);
            pendingMaterial = nullptr;
            skippedCorner = nullptr;
            drawTriangle(triangle, textured);
            ++sent;
        }
    }
    if (pendingMaterial) applyMaterial(*pendingMaterial);
    // Set only when the last triangle was skipped; a drawn one has already left its own normal and
    // texture coordinate current.
    if (skippedCorner) {
        glNormal3f(skippedCorner->normal[0], skippedCorner->normal[1], skippedCorner->normal[2]);
        if (textured) glTexCoord2f(skippedCorner->texCoord[0], skippedCorner->texCoord[1]);
    }
    return sent;
}
