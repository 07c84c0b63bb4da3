// SPDX-License-Identifier: MIT
// objectdrawer.cpp -- draws a loaded model part by part with immediate-mode OpenGL
#include "objectdrawer.h"

#include <GL/gl.h>

void drawObject(Model model) {
    for (int p = 0; p < model.partCount; ++p) {
        const ModelPart &part = model.parts[p];
        // No matrix save between parts: each part is placed in the frame of
        // the one before, so moving part 0 moves the whole model.
        glTranslatef(part.x, part.y, part.z);
        glRotatef(part.rotX, 1.0f, 0.0f, 0.0f);
        glRotatef(part.rotY, 0.0f, 1.0f, 0.0f);
        glRotatef(part.rotZ, 0.0f, 0.0f, 1.0f);
        for (int32_t t = 0; t < part.triangleCount; ++t) {
            const ModelTriangle &triangle = part.triangles[t];
            if (triangle.material != noMaterial) {
                const ModelMaterial &material = part.materials[triangle.material];
                glColor4f(material.ambientDiffuse[0], material.ambientDiffuse[1],
                          material.ambientDiffuse[2], material.ambientDiffuse[3]);
                glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE,
                             material.ambientDiffuse.data());
                glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular.data());
            }
            glBegin(GL_TRIANGLES);
            for (const ModelCorner &corner : triangle.corners) {
                glNormal3f(corner.normal[0], corner.normal[1], corner.normal[2]);
                if (model.textured == 1) glTexCoord2f(corner.texCoord[0], corner.texCoord[1]);
                glVertex3f(corner.vertex[0], corner.vertex[1], corner.vertex[2]);
            }
            glEnd();
        }
    }
}
