// SPDX-License-Identifier: MIT
// mesh.h -- low-poly model building for the generator: primitives with unit normals and
// counter-clockwise fronts, under a GL-like transform stack (writers.h writes the .fm1 file)
#pragma once

#include <array>
#include <string>
#include <vector>

struct Vec3 {
    float x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 normalized(Vec3 v);

struct Material {
    std::array<float, 4> diffuse;  // ambient and diffuse, also the drawing colour
    std::array<float, 4> specular;
};
// A dull surface, and one with a small highlight.
Material matte(float r, float g, float b);
Material glossy(float r, float g, float b, float shine);

// The texture region a primitive maps its own 0..1 coordinates onto.
struct UvRect {
    float s0, t0, s1, t1;
};

struct MeshVertex {
    Vec3 p;
    Vec3 n;
    float s, t;  // 0..1 inside the current UvRect
};

struct MeshTriangle {
    std::array<MeshVertex, 3> v;  // final positions, unit normals, texture coordinates
    int material;
};

struct Affine {
    float m[3][3];
    Vec3 t;
};

struct Mesh {
    bool textured = false;
    std::vector<Material> materials;
    std::vector<MeshTriangle> triangles;
    int material = -1;
    UvRect uv{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<Affine> stack{Affine{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}};
};

// State, applied to every primitive added after it.
void useMaterial(Mesh &mesh, const Material &material);
void useUv(Mesh &mesh, UvRect uv);
// The transform stack: each call multiplies the current transform on the right, as GL does.
void pushTransform(Mesh &mesh);
void popTransform(Mesh &mesh);
void translate(Mesh &mesh, Vec3 v);
void rotateX(Mesh &mesh, float degrees);
void rotateY(Mesh &mesh, float degrees);
void rotateZ(Mesh &mesh, float degrees);
void scale(Mesh &mesh, float sx, float sy, float sz);

// One triangle in local coordinates; its corners are reordered when needed so that they run
// counter-clockwise around the normals. Degenerate triangles are dropped.
void addTriangle(Mesh &mesh, MeshVertex a, MeshVertex b, MeshVertex c);
// A flat quad p0..p3 around normal n, mapped (0,0) (1,0) (1,1) (0,1).
void addQuad(Mesh &mesh, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n);
// A flat quad cut into nu x nv tiles, each mapped onto the whole UvRect: the texture repeats.
void addTiledQuad(Mesh &mesh, Vec3 origin, Vec3 edgeU, Vec3 edgeV, int nu, int nv, Vec3 n);
// The faces of an axis-aligned box, named by the side of the box they lie on.
enum BoxFace : int {
    faceMinusX = 1,
    facePlusX = 2,
    faceMinusY = 4,
    facePlusY = 8,
    faceMinusZ = 16,
    facePlusZ = 32,
    allFaces = 63,
};
// Every face but the given ones: a box against a wall or on the floor leaves those out.
constexpr int allFacesBut(int faces) {
    return allFaces & ~faces;
}
// An axis-aligned box with outward faces; faces is a mask of BoxFace values to build.
void addBox(Mesh &mesh, Vec3 lo, Vec3 hi, int faces = allFaces);
// The same box with its faces turned inwards, for rooms seen from inside.
void addRoomBox(Mesh &mesh, Vec3 lo, Vec3 hi, int faces);
// A surface of revolution about the local z axis through profile points (r, z) listed from
// bottom to top; smooth averages the normals along the profile. Rings of radius 0 close it.
void addLathe(Mesh &mesh, const std::vector<std::array<float, 2>> &profile, int segments,
              bool smooth);
// A closed ellipsoid.
void addEllipsoid(Mesh &mesh, Vec3 centre, Vec3 radii, int segments, int rings);
// A closed cylinder about the local z axis.
void addCylinder(Mesh &mesh, float radius, float z0, float z1, int segments);
// A closed cylinder from a to b.
void addRod(Mesh &mesh, Vec3 a, Vec3 b, float radius, int segments);
// An open tube (no end caps) from a to b, for chains of segments that hide their joints.
void addTube(Mesh &mesh, Vec3 a, Vec3 b, float r0, float r1, int segments);
// A closed frustum (cone when r1 is 0) from a to b.
void addCone(Mesh &mesh, Vec3 a, Vec3 b, float r0, float r1, int segments);
// A counter-clockwise, star-shaped polygon in the xy plane extruded from z0 to z1.
void addPrism(Mesh &mesh, const std::vector<std::array<float, 2>> &polygon, float z0, float z1);

// A convex, counter-clockwise polygon in the plane z, facing +z, cut into square tiles of side
// tile on a grid through the origin; each tile maps onto the whole UvRect.
void addTiledPolygon(Mesh &mesh, const std::vector<std::array<float, 2>> &polygon, float z,
                     float tile);
