#include "JParticle/JPAMath.h"

#include <cmath>

#include "JMath/JMATrigonometric.h"

void JPAGetDirMtx(const Vec& dir, Mtx out) {
  const f32 m = std::sqrt(dir.y * dir.y + dir.x * dir.x);
  f32 ax = 0.0f;
  f32 ay = 0.0f;
  if (m > 1.0f / 262144.0f) {
    ax = dir.y / m;
    ay = -dir.x / m;
  }
  out[0][0] = (1.0f - ax * ax) * dir.z + ax * ax;
  out[0][1] = ax * ay * (1.0f - dir.z);
  out[0][2] = -m * ay;
  out[0][3] = 0.0f;
  out[1][0] = ax * ay * (1.0f - dir.z);
  out[1][1] = (1.0f - ay * ay) * dir.z + ay * ay;
  out[1][2] = m * ax;
  out[1][3] = 0.0f;
  out[2][0] = m * ay;
  out[2][1] = -m * ax;
  out[2][2] = dir.z;
  out[2][3] = 0.0f;
}

void JPAGetYZRotateMtx(s16 angleY, s16 angleZ, Mtx out) {
  const JMath::TSinCosTable& t = JMath::sincosTable_;
  const f32 cy = t.cosShort(angleY);
  const f32 sy = t.sinShort(angleY);
  const f32 cz = t.cosShort(angleZ);
  const f32 sz = t.sinShort(angleZ);
  out[0][0] = cy * cz;
  out[0][1] = -sz;
  out[0][2] = cz * sy;
  out[0][3] = 0.0f;
  out[1][0] = cy * sz;
  out[1][1] = cz;
  out[1][2] = sz * sy;
  out[1][3] = 0.0f;
  out[2][0] = -sy;
  out[2][1] = 0.0f;
  out[2][2] = cy;
  out[2][3] = 0.0f;
}

void JPAGetXYZRotateMtx(s16 x, s16 y, s16 z, Mtx out) {
  const JMath::TSinCosTable& t = JMath::sincosTable_;
  const f32 cx = t.cosShort(x);
  const f32 sx = t.sinShort(x);
  const f32 cy = t.cosShort(y);
  const f32 sy = t.sinShort(y);
  const f32 cz = t.cosShort(z);
  const f32 sz = t.sinShort(z);
  out[0][0] = cy * cz;
  out[0][1] = sx * sy * cz - cx * sz;
  out[0][2] = cx * sy * cz + sx * sz;
  out[0][3] = 0.0f;
  out[1][0] = cy * sz;
  out[1][1] = sx * sy * sz + cx * cz;
  out[1][2] = cx * sy * sz - sx * cz;
  out[1][3] = 0.0f;
  out[2][0] = -sy;
  out[2][1] = sx * cy;
  out[2][2] = cx * cy;
  out[2][3] = 0.0f;
}

void JPASetRMtxSTVecfromMtx(const Mtx source, Mtx rotation, Vec* scale, Vec* translation) {
  f32 lengths[3];
  for (u32 column = 0; column < 3; ++column) {
    const Vec c{source[0][column], source[1][column], source[2][column]};
    lengths[column] = std::sqrt(jpa_math::length_sq(c));
  }
  for (u32 row = 0; row < 3; ++row) {
    for (u32 column = 0; column < 3; ++column) {
      // A column of length zero keeps the identity's column.
      rotation[row][column] =
          lengths[column] != 0.0f ? source[row][column] / lengths[column] : (row == column ? 1.0f : 0.0f);
    }
    rotation[row][3] = 0.0f;
  }
  *scale = Vec{lengths[0], lengths[1], lengths[2]};
  *translation = Vec{source[0][3], source[1][3], source[2][3]};
}

void JPASetRMtxTVecfromMtx(const Mtx source, Mtx rotation, Vec* translation) {
  Vec scale;
  JPASetRMtxSTVecfromMtx(source, rotation, &scale, translation);
}
