// SPDX-License-Identifier: MIT
// mesh.cpp -- low-poly model building for the generator: primitives and transforms
#include "mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "maths.h"

namespace {

// Triangles smaller than this (twice the area) are slivers at the poles of a lathe.
constexpr float degenerateArea = 1e-9f;

// The result maps a point through b first and then through a. The 3x3 parts multiply, and b's
// translation passes through a's matrix before a's own is added.
Affine compose(const Affine &a, const Affine &b) {
    Affine r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    r.t = {a.m[0][0] * b.t.x + a.m[0][1] * b.t.y + a.m[0][2] * b.t.z + a.t.x,
           a.m[1][0] * b.t.x + a.m[1][1] * b.t.y + a.m[1][2] * b.t.z + a.t.y,
           a.m[2][0] * b.t.x + a.m[2][1] * b.t.y + a.m[2][2] * b.t.z + a.t.z};
    return r;
}

void apply(Mesh &mesh, const Affine &op) {
    // Multiplying on the right makes the latest call act on a point first: translate then scale,
    // as in addEllipsoid, scales the shape about its own centre and leaves the centre where it was
    // put.
    mesh.stack.back() = compose(mesh.stack.back(), op);
}

Vec3 transformPoint(const Affine &a, Vec3 p) {
    return {a.m[0][0] * p.x + a.m[0][1] * p.y + a.m[0][2] * p.z + a.t.x,
            a.m[1][0] * p.x + a.m[1][1] * p.y + a.m[1][2] * p.z + a.t.y,
            a.m[2][0] * p.x + a.m[2][1] * p.y + a.m[2][2] * p.z + a.t.z};
}

// Normals follow the inverse transpose, which is the cofactor matrix up to the sign of the
// determinant.
Vec3 transformNormal(const Affine &a, Vec3 n) {
    const auto &m = a.m;
    // Cofactors need no division by the determinant. Under scale(2, 1, 1) the diagonal is (1, 2,
    // 2), so a normal (1, 1, 0) turns to (1, 2, 0) before it is normalized, leaning away from the
    // stretched axis as the surface does.
    const float c[3][3] = {
        {m[1][1] * m[2][2] - m[1][2] * m[2][1], m[1][2] * m[2][0] - m[1][0] * m[2][2],
         m[1][0] * m[2][1] - m[1][1] * m[2][0]},
        {m[0][2] * m[2][1] - m[0][1] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0],
         m[0][1] * m[2][0] - m[0][0] * m[2][1]},
        {m[0][1] * m[1][2] - m[0][2] * m[1][1], m[0][2] * m[1][0] - m[0][0] * m[1][2],
         m[0][0] * m[1][1] - m[0][1] * m[1][0]}};
    // A mirroring transform has a negative determinant and its cofactors come out reversed:
    // scale(-1, 1, 1) gives (1, -1, -1), and the sign turns that into (-1, 1, 1).
    const float det = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2];
    const float sign = det < 0 ? -1.0f : 1.0f;
    Vec3 r{c[0][0] * n.x + c[0][1] * n.y + c[0][2] * n.z,
           c[1][0] * n.x + c[1][1] * n.y + c[1][2] * n.z,
           c[2][0] * n.x + c[2][1] * n.y + c[2][2] * n.z};
    return normalized(r * sign);
}

Affine rotation(float degrees, int axis) {
    const float a = degrees * piF / 180.0f, c = std::cos(a), s = std::sin(a);
    Affine r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}};
    // The other two axes in cyclic order, so a positive angle turns i towards j: y towards z about
    // x, z towards x about y, x towards y about z.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r.m[i][i] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    r.m[j][j] = c;
    return r;
}

MeshVertex corner(Vec3 p, Vec3 n, float s, float t) {
    return {p, n, s, t};
}

Vec3 axisVector(int axis, float length) {
    Vec3 v{0, 0, 0};
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = length;
    return v;
}

float component(Vec3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// One face of an axis-aligned box: the plane at coordinate `at` of `axis`, facing `sign`,
// covering lo..hi in the other two axes. The texture reads upright as seen from the front.
void boxFace(Mesh &mesh, Vec3 lo, Vec3 hi, int axis, float sign, float at) {
    const Vec3 n = axisVector(axis, sign);
    const Vec3 up = axis == 2 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    // The viewer looks along -n, so this is the viewer's right hand. For the +x face, (-1, 0, 0) x
    // (0, 0, 1) gives (0, 1, 0).
    const Vec3 right = cross(n * -1.0f, up);
    const Vec3 centre = (lo + hi) * 0.5f;
    Vec3 c = centre;
    (axis == 0 ? c.x : axis == 1 ? c.y : c.z) = at;
    // right lies along one axis with either sign, so comparing with 0.5 finds which. The sign
    // stays in right itself, and the extent measured below is positive when lo is below hi.
    const int ra = std::fabs(right.x) > 0.5f ? 0 : std::fabs(right.y) > 0.5f ? 1 : 2;
    const int ua = axis == 2 ? 1 : 2;
    const Vec3 r = right * (0.5f * (component(hi, ra) - component(lo, ra)));
    const Vec3 u = up * (0.5f * (component(hi, ua) - component(lo, ua)));
    // From the bottom left round to the top left as the viewer sees them, which is the order
    // addQuad gives its texture corners.
    addQuad(mesh, c - r - u, c + r - u, c + r + u, c - r + u, n);
}

}  // namespace

Vec3 normalized(Vec3 v) {
    const float length = std::sqrt(dot(v, v));
    // A zero vector has no direction; +z stands in for it, so there is no division by zero and
    // callers still get a unit vector.
    if (length <= 0.0f) return {0, 0, 1};
    return v * (1.0f / length);
}

Material matte(float r, float g, float b) {
    return {{r, g, b, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
}

Material glossy(float r, float g, float b, float shine) {
    return {{r, g, b, 1.0f}, {shine, shine, shine, 1.0f}};
}

void useMaterial(Mesh &mesh, const Material &material) {
    for (size_t i = 0; i < mesh.materials.size(); ++i) {
        // An equal material is reused, compared float for float, so going back to an earlier
        // colour adds no second entry. Triangles hold an index into this list, so its order must
        // not change once they are added.
        if (mesh.materials[i].diffuse == material.diffuse &&
            mesh.materials[i].specular == material.specular) {
            mesh.material = int(i);
            return;
        }
    }
    mesh.materials.push_back(material);
    mesh.material = int(mesh.materials.size()) - 1;
}

void useUv(Mesh &mesh, UvRect uv) {
    mesh.uv = uv;
}

void pushTransform(Mesh &mesh) {
    mesh.stack.push_back(mesh.stack.back());
}

void popTransform(Mesh &mesh) {
    // The bottom entry stays even after one pop too many, because apply and addTriangle read the
    // top without checking for an empty stack.
    if (mesh.stack.size() > 1) mesh.stack.pop_back();
}

void translate(Mesh &mesh, Vec3 v) {
    apply(mesh, Affine{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, v});
}
void rotateX(Mesh &mesh, float degrees) {
    apply(mesh, rotation(degrees, 0));
}
void rotateY(Mesh &mesh, float degrees) {
    apply(mesh, rotation(degrees, 1));
}
void rotateZ(Mesh &mesh, float degrees) {
    apply(mesh, rotation(degrees, 2));
}
void scale(Mesh &mesh, float sx, float sy, float sz) {
    apply(mesh, Affine{{{sx, 0, 0}, {0, sy, 0}, {0, 0, sz}}, {0, 0, 0}});
}

void addTriangle(Mesh &mesh, MeshVertex a, MeshVertex b, MeshVertex c) {
    // A new mesh starts with material -1. Stopping the whole program here keeps that index out of
    // the triangles.
    if (mesh.material < 0) {
        std::fprintf(stderr, "addTriangle: a triangle before any material\n");
        std::exit(1);
    }
    const Affine &xf = mesh.stack.back();
    MeshTriangle tri{};
    tri.material = mesh.material;
    const MeshVertex in[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        tri.v[k].p = transformPoint(xf, in[k].p);
        tri.v[k].n = transformNormal(xf, in[k].n);
        // Clamped first, so a coordinate slightly outside 0..1 cannot reach a neighbouring region
        // of the texture. With s0 = 0.25 and s1 = 0.75, an s of 0.5 gives 0.5 and an s of 1.2
        // gives 0.75.
        tri.v[k].s = mesh.uv.s0 + (mesh.uv.s1 - mesh.uv.s0) * std::clamp(in[k].s, 0.0f, 1.0f);
        tri.v[k].t = mesh.uv.t0 + (mesh.uv.t1 - mesh.uv.t0) * std::clamp(in[k].t, 0.0f, 1.0f);
    }
    // Taken from the transformed corners, so the size test sees the final scale and the front test
    // also rights triangles that a mirroring scale has turned over. The length of g is twice the
    // area.
    const Vec3 g = cross(tri.v[1].p - tri.v[0].p, tri.v[2].p - tri.v[0].p);
    if (dot(g, g) < degenerateArea * degenerateArea) return;
    // The front is the side the normals point to.
    if (dot(g, tri.v[0].n + tri.v[1].n + tri.v[2].n) < 0) std::swap(tri.v[1], tri.v[2]);
    mesh.triangles.push_back(tri);
}

void addQuad(Mesh &mesh, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
    n = normalized(n);
    // Both halves share the diagonal p0-p2, so the corners must run round the edge of the quad.
    // Either direction will do, since addTriangle orders each half by n.
    addTriangle(mesh, corner(p0, n, 0, 0), corner(p1, n, 1, 0), corner(p2, n, 1, 1));
    addTriangle(mesh, corner(p0, n, 0, 0), corner(p2, n, 1, 1), corner(p3, n, 0, 1));
}

void addTiledQuad(Mesh &mesh, Vec3 origin, Vec3 edgeU, Vec3 edgeV, int nu, int nv, Vec3 n) {
    // The steps are fractions of the full edges: an edgeU of (6, 0, 0) with nu = 3 steps by 2, and
    // the last tile starts at 4.
    const Vec3 du = edgeU * (1.0f / float(nu)), dv = edgeV * (1.0f / float(nv));
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            const Vec3 p = origin + du * float(i) + dv * float(j);
            addQuad(mesh, p, p + du, p + du + dv, p + dv, n);
        }
    }
}

void addBox(Mesh &mesh, Vec3 lo, Vec3 hi, int faces) {
    for (int axis = 0; axis < 3; ++axis) {
        // Two bits per axis, minus side first: axis 1 tests 4 and 8, which are faceMinusY and
        // facePlusY. The bits here must stay in step with BoxFace.
        if (faces & (1 << (2 * axis))) boxFace(mesh, lo, hi, axis, -1.0f, component(lo, axis));
        if (faces & (2 << (2 * axis))) boxFace(mesh, lo, hi, axis, 1.0f, component(hi, axis));
    }
}

void addRoomBox(Mesh &mesh, Vec3 lo, Vec3 hi, int faces) {
    for (int axis = 0; axis < 3; ++axis) {
        // The mask still names the side where the wall stands; only the facing differs from
        // addBox. faceMinusX builds the wall at lo.x looking towards +x.
        if (faces & (1 << (2 * axis))) boxFace(mesh, lo, hi, axis, 1.0f, component(lo, axis));
        if (faces & (2 << (2 * axis))) boxFace(mesh, lo, hi, axis, -1.0f, component(hi, axis));
    }
}

void addLathe(Mesh &mesh, const std::vector<std::array<float, 2>> &profile, int segments,
              bool smooth) {
    const size_t count = profile.size();
    // Too few points or segments to enclose anything adds nothing and reports nothing.
    if (count < 2 || segments < 3) return;
    // Outward normal of each profile segment, in the (r, z) plane.
    std::vector<std::array<float, 2>> segmentNormal(count - 1);
    for (size_t i = 0; i + 1 < count; ++i) {
        const float dr = profile[i + 1][0] - profile[i][0];
        const float dz = profile[i + 1][1] - profile[i][1];
        const float len = std::sqrt(dr * dr + dz * dz);
        segmentNormal[i] =
            len > 0 ? std::array<float, 2>{dz / len, -dr / len} : std::array<float, 2>{0.0f, 1.0f};
    }
    auto pointNormal = [&](size_t i, size_t seg) {
        if (!smooth) return segmentNormal[seg];
        // A point between two segments takes the sum of both normals, and an end point has only
        // one; the min keeps the last point on the last segment. If the two cancel out, the
        // segment's own normal is used.
        std::array<float, 2> n = segmentNormal[std::min(i, count - 2)];
        if (i > 0 && i < count - 1) {
            n[0] += segmentNormal[i - 1][0];
            n[1] += segmentNormal[i - 1][1];
        }
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1]);
        return len > 0 ? std::array<float, 2>{n[0] / len, n[1] / len} : segmentNormal[seg];
    };
    for (size_t i = 0; i + 1 < count; ++i) {
        // Without smooth both ends take the segment's own normal, so the profile's corners stay
        // sharp. Round the axis the normals still turn with the angle, in either mode.
        const std::array<float, 2> n0 = pointNormal(i, i), n1 = pointNormal(i + 1, i);
        // t is spread by point number, not by distance: with four points the second lies at 1/3
        // however far along it is.
        const float t0 = float(i) / float(count - 1), t1 = float(i + 1) / float(count - 1);
        for (int j = 0; j < segments; ++j) {
            const float a0 = 2 * piF * float(j) / float(segments);
            const float a1 = 2 * piF * float(j + 1) / float(segments);
            auto at = [&](size_t k, float angle, std::array<float, 2> n, float s, float t) {
                const float r = profile[k][0], z = profile[k][1];
                const float c = std::cos(angle), sn = std::sin(angle);
                return corner({r * c, r * sn, z}, {n[0] * c, n[0] * sn, n[1]}, s, t);
            };
            const float s0 = float(j) / float(segments), s1 = float(j + 1) / float(segments);
            const MeshVertex v00 = at(i, a0, n0, s0, t0), v01 = at(i, a1, n0, s1, t0);
            const MeshVertex v10 = at(i + 1, a0, n1, s0, t1), v11 = at(i + 1, a1, n1, s1, t1);
            // On a ring of radius 0 two of the four corners coincide, so one of these triangles
            // has no area. addTriangle drops it and the other closes the pole.
            addTriangle(mesh, v00, v01, v11);
            addTriangle(mesh, v00, v11, v10);
        }
    }
}

void addEllipsoid(Mesh &mesh, Vec3 centre, Vec3 radii, int segments, int rings) {
    std::vector<std::array<float, 2>> profile;
    for (int k = 0; k <= rings; ++k) {
        const float phi = piF * float(k) / float(rings);
        // The poles close exactly: sin(pi) is not quite zero in floats.
        const bool pole = k == 0 || k == rings;
        // A unit half circle from the bottom pole to the top, the order addLathe needs for outward
        // normals.
        profile.push_back({pole ? 0.0f : std::sin(phi), -std::cos(phi)});
    }
    pushTransform(mesh);
    translate(mesh, centre);
    // Called after translate so that it acts first. Unequal radii would tilt the normals wrongly
    // if they were moved like points; transformNormal corrects that.
    scale(mesh, radii.x, radii.y, radii.z);
    addLathe(mesh, profile, segments, true);
    popTransform(mesh);
}

void addCylinder(Mesh &mesh, float radius, float z0, float z1, int segments) {
    addLathe(mesh, {{0, z0}, {radius, z0}, {radius, z1}, {0, z1}}, segments, false);
}

namespace {

// Turns the local z axis onto the line from a to b; returns the line's length.
float alongLine(Mesh &mesh, Vec3 a, Vec3 b) {
    const Vec3 w = b - a;
    const float len = std::sqrt(dot(w, w));
    // Without a direction the transform is left alone, and the 0 tells addTube to add nothing.
    if (len <= 0) return 0;
    const Vec3 wz = w * (1.0f / len);
    // The helper must not be parallel to the line, or the cross product below vanishes. Within
    // about 26 degrees of the z axis, x is used instead.
    const Vec3 helper = std::fabs(wz.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 u = normalized(cross(helper, wz)), v = cross(wz, u);
    // The columns are where local x, y and z go: u, v and the line's direction, a right-handed set
    // with its origin at a.
    apply(mesh, Affine{{{u.x, v.x, wz.x}, {u.y, v.y, wz.y}, {u.z, v.z, wz.z}}, a});
    return len;
}

}  // namespace

void addTube(Mesh &mesh, Vec3 a, Vec3 b, float r0, float r1, int segments) {
    pushTransform(mesh);
    const float len = alongLine(mesh, a, b);
    if (len > 0) addLathe(mesh, {{r0, 0}, {r1, len}}, segments, false);
    popTransform(mesh);
}

void addCone(Mesh &mesh, Vec3 a, Vec3 b, float r0, float r1, int segments) {
    const Vec3 w = b - a;
    const float len = std::sqrt(dot(w, w));
    if (len <= 0) return;
    const Vec3 wz = w * (1.0f / len);
    const Vec3 helper = std::fabs(wz.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 u = normalized(cross(helper, wz)), v = cross(wz, u);
    pushTransform(mesh);
    apply(mesh, Affine{{{u.x, v.x, wz.x}, {u.y, v.y, wz.y}, {u.z, v.z, wz.z}}, a});
    // A pointed end needs no cap. Leaving out the extra point also changes the texture: t at the
    // base rim is 1/2 for a cone and 1/3 for a frustum.
    if (r1 > 0)
        addLathe(mesh, {{0, 0}, {r0, 0}, {r1, len}, {0, len}}, segments, false);
    else
        addLathe(mesh, {{0, 0}, {r0, 0}, {0, len}}, segments, false);
    popTransform(mesh);
}

void addRod(Mesh &mesh, Vec3 a, Vec3 b, float radius, int segments) {
    addCone(mesh, a, b, radius, radius, segments);
}

namespace {

struct Bounds {
    float minX, maxX, minY, maxY;
};

Bounds boundsOf(const std::vector<std::array<float, 2>> &polygon) {
    // Starts from the first corner, so the polygon must not be empty; both callers return early
    // below three corners.
    Bounds b{polygon[0][0], polygon[0][0], polygon[0][1], polygon[0][1]};
    for (const auto &p : polygon) {
        b.minX = std::min(b.minX, p[0]);
        b.maxX = std::max(b.maxX, p[0]);
        b.minY = std::min(b.minY, p[1]);
        b.maxY = std::max(b.maxY, p[1]);
    }
    return b;
}

}  // namespace

void addPrism(Mesh &mesh, const std::vector<std::array<float, 2>> &polygon, float z0, float z1) {
    const size_t n = polygon.size();
    if (n < 3) return;
    float cx = 0, cy = 0;
    for (const auto &p : polygon) {
        // The average of the corners is the hub of both caps. Each edge must be visible from it,
        // or the fan triangles would spill outside the outline.
        cx += p[0] / float(n);
        cy += p[1] / float(n);
    }
    const Bounds box = boundsOf(polygon);
    const float minX = box.minX, maxX = box.maxX, minY = box.minY, maxY = box.maxY;
    // Cap textures stretch over the bounding box: with x from -2 to 2, x = 1 gives 0.75. A box
    // without width gives 0 instead of dividing by zero.
    auto capS = [&](float x) { return maxX > minX ? (x - minX) / (maxX - minX) : 0.0f; };
    auto capT = [&](float y) { return maxY > minY ? (y - minY) / (maxY - minY) : 0.0f; };
    for (size_t i = 0; i < n; ++i) {
        const auto &p = polygon[i], &q = polygon[(i + 1) % n];
        // The edge turned a quarter to the right, which is outwards only for a counter-clockwise
        // polygon: the edge from (0, 0) to (2, 0) gives (0, -1).
        const Vec3 out = normalized({q[1] - p[1], p[0] - q[0], 0});
        addQuad(mesh, {p[0], p[1], z0}, {q[0], q[1], z0}, {q[0], q[1], z1}, {p[0], p[1], z1}, out);
        const MeshVertex c1 = corner({cx, cy, z1}, {0, 0, 1}, capS(cx), capT(cy));
        addTriangle(mesh, c1, corner({p[0], p[1], z1}, {0, 0, 1}, capS(p[0]), capT(p[1])),
                    corner({q[0], q[1], z1}, {0, 0, 1}, capS(q[0]), capT(q[1])));
        const MeshVertex c0 = corner({cx, cy, z0}, {0, 0, -1}, capS(cx), capT(cy));
        addTriangle(mesh, c0, corner({q[0], q[1], z0}, {0, 0, -1}, capS(q[0]), capT(q[1])),
                    corner({p[0], p[1], z0}, {0, 0, -1}, capS(p[0]), capT(p[1])));
    }
}

void addTiledPolygon(Mesh &mesh, const std::vector<std::array<float, 2>> &polygon, float z,
                     float tile) {
    if (polygon.size() < 3 || tile <= 0) return;
    const Bounds box = boundsOf(polygon);
    const float minX = box.minX, maxX = box.maxX, minY = box.minY, maxY = box.maxY;
    using Ring = std::vector<std::array<float, 2>>;
    const size_t n = polygon.size();
    // floor, not a plain cast, so that negative coordinates are covered: with tile 2 and minY -3
    // the first row is -2, starting at -4, where a cast would start at -2.
    for (int j = int(std::floor(minY / tile)); float(j) * tile < maxY; ++j) {
        for (int i = int(std::floor(minX / tile)); float(i) * tile < maxX; ++i) {
            const float x0 = float(i) * tile, y0 = float(j) * tile;
            Ring ring = {{x0, y0}, {x0 + tile, y0}, {x0 + tile, y0 + tile}, {x0, y0 + tile}};
            // Keep the part of the tile on the inner (left) side of every edge.
            for (size_t e = 0; e < n && !ring.empty(); ++e) {
                const auto &a = polygon[e], &b = polygon[(e + 1) % n];
                // Positive to the left of the edge from a to b, zero on its line: for (0, 0) to
                // (4, 0) the point (1, 3) gives 12.
                auto side = [&](const std::array<float, 2> &p) {
                    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
                };
                Ring kept;
                for (size_t k = 0; k < ring.size(); ++k) {
                    const auto &p = ring[k], &q = ring[(k + 1) % ring.size()];
                    const float sp = side(p), sq = side(q);
                    if (sp >= 0) kept.push_back(p);
                    // The side from p to q crosses the edge's line, so the crossing point becomes
                    // a corner. One value is negative and the other is not, so the division is
                    // never by zero; sp = 3 and sq = -1 cut at 0.75 of the way.
                    if ((sp >= 0) != (sq >= 0)) {
                        const float k2 = sp / (sp - sq);
                        kept.push_back({p[0] + (q[0] - p[0]) * k2, p[1] + (q[1] - p[1]) * k2});
                    }
                }
                // The next edge cuts what this one left. The result is the overlap of all the half
                // planes, which matches the polygon only if it is convex.
                ring = kept;
            }
            // The tile lies outside, or touches the polygon only at a point or along a line.
            if (ring.size() < 3) continue;
            auto vertex = [&](const std::array<float, 2> &p) {
                // Measured from the whole tile's corner, so a cut tile shows just its part of the
                // picture, unstretched, and lines up with its neighbours.
                return corner({p[0], p[1], z}, {0, 0, 1}, (p[0] - x0) / tile, (p[1] - y0) / tile);
            };
            // A fan from the first corner is enough, because a square cut by straight lines stays
            // convex.
            for (size_t k = 1; k + 1 < ring.size(); ++k)
                addTriangle(mesh, vertex(ring[0]), vertex(ring[k]), vertex(ring[k + 1]));
        }
    }
}
