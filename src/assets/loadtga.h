// SPDX-License-Identifier: MIT
// loadtga.h -- reads uncompressed 8-, 24- and 32-bit TGA images
#pragma once

#include <GL/gl.h>

// Returns the raw pixels (release with free) or null on failure; width and
// height stay 0 when the header could not be read.
unsigned char *gltLoadTGA(const char *fileName, GLint *width, GLint *height, GLint *components,
                          GLenum *format);
