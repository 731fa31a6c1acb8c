#include "d/d_debug_viewer.h"

#include "narwick/mtx.h"

namespace {

dDbVw_Primitive l_primitives[dDbVw_PRIMITIVE_MAX];
int l_primitiveNum = 0;

dDbVw_Primitive* entry(dDbVw_Kind_e kind, int buffer, const dDbVw_Color& color) {
  if (l_primitiveNum >= dDbVw_PRIMITIVE_MAX) {
    return nullptr;
  }
  dDbVw_Primitive* primitive = &l_primitives[l_primitiveNum++];
  *primitive = dDbVw_Primitive{};
  primitive->kind = kind;
  primitive->buffer = buffer;
  primitive->color = color;
  return primitive;
}

}  // namespace

void dDbVw_drawCube8p(int buffer, cXyz* points, const dDbVw_Color& color) {
  if (dDbVw_Primitive* p = entry(dDbVw_CUBE8P_e, buffer, color)) {
    for (int i = 0; i < 8; i++) {
      p->points[i] = points[i];
    }
  }
}

void dDbVw_drawCube(int buffer, cXyz& center, cXyz& size, csXyz& angle, const dDbVw_Color& color) {
  if (dDbVw_Primitive* p = entry(dDbVw_CUBE_e, buffer, color)) {
    p->points[0] = center;
    p->size = size;
    p->angle = angle;
  }
}

void dDbVw_drawCylinder(int buffer, cXyz& center, f32 radius, f32 height, const dDbVw_Color& color,
                        u8 depthTest) {
  if (dDbVw_Primitive* p = entry(dDbVw_CYLINDER_e, buffer, color)) {
    p->points[0] = center;
    p->radius = radius;
    p->height = height;
    p->depthTest = depthTest != 0;
  }
}

void dDbVw_drawCircle(int buffer, cXyz& center, f32 radius, const dDbVw_Color& color, u8 depthTest, u8 width) {
  if (dDbVw_Primitive* p = entry(dDbVw_CIRCLE_e, buffer, color)) {
    p->points[0] = center;
    p->radius = radius;
    p->depthTest = depthTest != 0;
    p->width = width;
  }
}

void dDbVw_drawLine(int buffer, cXyz& start, cXyz& end, const dDbVw_Color& color, u8 depthTest, u8 width) {
  if (dDbVw_Primitive* p = entry(dDbVw_LINE_e, buffer, color)) {
    p->points[0] = start;
    p->points[1] = end;
    p->depthTest = depthTest != 0;
    p->width = width;
  }
}

void dDbVw_drawSphere(int buffer, cXyz& center, f32 radius, const dDbVw_Color& color, u8 depthTest) {
  if (dDbVw_Primitive* p = entry(dDbVw_SPHERE_e, buffer, color)) {
    p->points[0] = center;
    p->radius = radius;
    p->depthTest = depthTest != 0;
  }
}

void dDbVw_drawCylinderM(int buffer, const Mtx mtx, const dDbVw_Color& color, u8 depthTest) {
  if (dDbVw_Primitive* p = entry(dDbVw_CYLINDER_M_e, buffer, color)) {
    C_MTXCopy(mtx, p->mtx);
    p->depthTest = depthTest != 0;
  }
}

void dDbVw_drawTriangle(int buffer, cXyz* points, const dDbVw_Color& color, u8 depthTest) {
  if (dDbVw_Primitive* p = entry(dDbVw_TRIANGLE_e, buffer, color)) {
    for (int i = 0; i < 3; i++) {
      p->points[i] = points[i];
    }
    p->depthTest = depthTest != 0;
  }
}

void dDbVw_deleteDrawPacketList() { l_primitiveNum = 0; }

const dDbVw_Primitive* dDbVw_getDrawPacketList(int* count) {
  *count = l_primitiveNum;
  return l_primitives;
}
