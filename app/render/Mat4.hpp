#pragma once
// Column-major 4x4 matrices for the GL side. World space is left-handed
// (y up, z forward); camera space keeps that convention, and the projection
// maps it straight into GL clip space, so no axis is mirrored anywhere.
#include "engine/math/Math.hpp"

namespace app {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 identity() { return {}; }

    Mat4 operator*(const Mat4& b) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * b.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }

    eng::Vec3 transformPoint(eng::Vec3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
        return {x, y, z};
    }

    // Translation * rotation * scale.
    static Mat4 trs(eng::Vec3 t, eng::Quat q, eng::Vec3 s) {
        Mat4 r;
        float x = q.x, y = q.y, z = q.z, w = q.w;
        float xx = x * x, yy = y * y, zz = z * z;
        float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
        r.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
        r.at(1, 0) = (2 * (xy + wz)) * s.x;
        r.at(2, 0) = (2 * (xz - wy)) * s.x;
        r.at(0, 1) = (2 * (xy - wz)) * s.y;
        r.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
        r.at(2, 1) = (2 * (yz + wx)) * s.y;
        r.at(0, 2) = (2 * (xz + wy)) * s.z;
        r.at(1, 2) = (2 * (yz - wx)) * s.z;
        r.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }

    // World -> camera space for a camera at `pos` looking along rot * +z.
    static Mat4 view(eng::Vec3 pos, eng::Quat rot) {
        Mat4 r = trs({0, 0, 0}, rot, {1, 1, 1});
        Mat4 v;
        // Transpose of the rotation part, then translate by -R^T * pos.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) v.at(i, j) = r.at(j, i);
        v.at(0, 3) = -(v.at(0, 0) * pos.x + v.at(0, 1) * pos.y + v.at(0, 2) * pos.z);
        v.at(1, 3) = -(v.at(1, 0) * pos.x + v.at(1, 1) * pos.y + v.at(1, 2) * pos.z);
        v.at(2, 3) = -(v.at(2, 0) * pos.x + v.at(2, 1) * pos.y + v.at(2, 2) * pos.z);
        return v;
    }

    // Perspective for a camera looking along +z; depth maps near -> -1, far -> +1.
    static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
        Mat4 r;
        float f = 1.0f / std::tan(fovYDeg * eng::kDeg2Rad * 0.5f);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
        r.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
        r.at(3, 2) = 1.0f;
        r.at(3, 3) = 0.0f;
        return r;
    }

    // Pixel space with the origin at the top-left corner.
    static Mat4 ortho2D(float width, float height) {
        Mat4 r;
        r.at(0, 0) = 2.0f / width;
        r.at(1, 1) = -2.0f / height;
        r.at(0, 3) = -1.0f;
        r.at(1, 3) = 1.0f;
        return r;
    }
};

}  // namespace app
