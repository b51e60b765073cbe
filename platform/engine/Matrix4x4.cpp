// Matrix construction (TRS, projections, look-at), products, inverse and decomposition.
#include "platform/engine/Matrix4x4.h"

#include <cmath>

#include "platform/engine/Mathf.h"

namespace Engine {

// Builds and takes apart 4x4 matrices stored column by column, so the translation sits in m[12] to
// m[14]. LookAt goes through TRS, while the projections fill single entries by row and column.
// Determinant and Inverse share Adjugate, which yields cofactors and determinant in one pass.
// Rotation divides by what LossyScale returns, sign included, so those two must change together.
Matrix4x4 Matrix4x4::TRS(const Vector3& p, const Quaternion& q, const Vector3& s) {
  // The expansion holds for a unit quaternion; another length distorts the axes. A quarter turn
  // about z has z = w = 0.7071, so zz = wz = 0.5, m[0] = 1 - 2 * 0.5 = 0 and m[1] = 2 * 0.5 = 1: x
  // lands on y.
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  // Each column is a rotated axis times its own scale factor, which makes scale act before
  // rotation.
  r.m[0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[1] = 2 * (xy + wz) * s.x;
  r.m[2] = 2 * (xz - wy) * s.x;
  r.m[4] = 2 * (xy - wz) * s.y;
  r.m[5] = (1 - 2 * (xx + zz)) * s.y;
  r.m[6] = 2 * (yz + wx) * s.y;
  r.m[8] = 2 * (xz + wy) * s.z;
  r.m[9] = 2 * (yz - wx) * s.z;
  r.m[10] = (1 - 2 * (xx + yy)) * s.z;
  r.m[12] = p.x;
  r.m[13] = p.y;
  r.m[14] = p.z;
  r.m[15] = 1;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // With planes at 1 and 3 the two depth entries are -2 and -3. A point at z = -1 gets depth 2 - 3
  // = -1 over w = 1, one at z = -3 gets 6 - 3 = 3 over w = 3, so the planes map to -1 and 1.
  r(2, 2) = (zFar + zNear) / (zNear - zFar);
  r(2, 3) = 2 * zFar * zNear / (zNear - zFar);
  // Puts -z into w, so the later divide shrinks distant points; r(3, 3) must stay zero for this.
  r(3, 2) = -1;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = Identity();
  r(0, 0) = 2 / (right - left);
  r(1, 1) = 2 / (top - bottom);
  r(2, 2) = -2 / (zFar - zNear);
  // The offsets centre the box: left 0 and right 10 give scale 0.2 and offset -1, so x = 10 maps
  // to 1.
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  // Column col of the product is `a` applied to column col of `b`.
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      r.m[col * 4 + row] = a.m[row] * b.m[col * 4] + a.m[4 + row] * b.m[col * 4 + 1] +
                           a.m[8 + row] * b.m[col * 4 + 2] + a.m[12 + row] * b.m[col * 4 + 3];
  return r;
}

namespace {

// Cofactor expansion of a column-major 4x4; `inv` receives the adjugate, the result is the determinant.
float Adjugate(const float* a, float* inv) {
  // `inv` must not overlap `a`, whose entries are read again after the first writes.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Column 0 of the input times row 0 of the adjugate. For a diagonal of 2, 3, 4, 1 that is 2 * 12
  // = 24.
  return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

}  // namespace

float Matrix4x4::Determinant() const {
  float inv[16];
  return Adjugate(m, inv);
}

Matrix4x4 Matrix4x4::Inverse() const {
  Matrix4x4 r;
  float det = Adjugate(m, r.m);
  // Only an exact zero, an infinity or a NaN is turned away; a nearly singular matrix is still
  // inverted, with large entries.
  if (det == 0 || !std::isfinite(det)) return Zero();
  float scale = 1.0f / det;
  for (float& v : r.m) v *= scale;
  return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(col, row) = (*this)(row, col);
  return r;
}

Vector3 Matrix4x4::LossyScale() const {
  Vector3 s{GetColumn(0).XYZ().Magnitude(), GetColumn(1).XYZ().Magnitude(), GetColumn(2).XYZ().Magnitude()};
  float det3 = Vector3::Dot(GetColumn(0).XYZ(), Vector3::Cross(GetColumn(1).XYZ(), GetColumn(2).XYZ()));
  // A mirrored matrix doesn't reveal which axis was flipped, so x takes the sign: scale (1, -2, 3)
  // reads back as (-1, 2, 3), and Rotation makes up the difference with a half turn about z.
  if (det3 < 0) s.x = -s.x;
  return s;
}

Quaternion Matrix4x4::Rotation() const {
  Vector3 s = LossyScale();
  Vector3 r = s.x != 0 ? GetColumn(0).XYZ() / s.x : Vector3::Right();
  Vector3 u = s.y != 0 ? GetColumn(1).XYZ() / s.y : Vector3::Up();
  // Forward comes from the other two axes, not from column 2, so a zero z scale does no harm.
  Vector3 f = Vector3::Cross(r, u).Normalized();
  if (f == Vector3{}) return Quaternion::Identity();
  return Quaternion::LookRotation(f, u);
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = *this * Vector4(p, 1);
  // A point with w = 0 has no finite image and comes back as the origin.
  float w = r.w != 0 ? 1.0f / r.w : 0.0f;
  return {r.x * w, r.y * w, r.z * w};
}

}  // namespace Engine
