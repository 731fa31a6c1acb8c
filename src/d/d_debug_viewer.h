#pragma once
// The game's debug view: wire primitives queued by developer displays and drawn over the scene. At most
// 1000 are queued between two clears of the list; further ones are dropped.
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

// RGBA; the graphics layer's colour record takes its place once that layer exists.
struct dDbVw_Color {
  u8 r, g, b, a;
};

enum dDbVw_Kind_e {
  dDbVw_CUBE8P_e,
  dDbVw_CUBE_e,
  dDbVw_CYLINDER_e,
  dDbVw_CIRCLE_e,
  dDbVw_LINE_e,
  dDbVw_TRIANGLE_e,
  dDbVw_SPHERE_e,
  dDbVw_CYLINDER_M_e,
};

struct dDbVw_Primitive {
  dDbVw_Kind_e kind;
  int buffer;
  cXyz points[8];  // CUBE8P: the corners; LINE: start and end; TRIANGLE: the corners; others: points[0] is the centre
  cXyz size;       // CUBE: half-size per axis
  Mtx mtx;         // CYLINDER_M: places the unit cylinder (radius 1, y from -1 to 1)
  csXyz angle;     // CUBE
  f32 radius;      // CYLINDER, CIRCLE, SPHERE
  f32 height;      // CYLINDER
  u8 width;        // CIRCLE, LINE
  bool depthTest;
  dDbVw_Color color;
};

constexpr int dDbVw_PRIMITIVE_MAX = 1000;

void dDbVw_drawCube8p(int buffer, cXyz* points, const dDbVw_Color& color);
void dDbVw_drawCube(int buffer, cXyz& center, cXyz& size, csXyz& angle, const dDbVw_Color& color);
void dDbVw_drawCylinder(int buffer, cXyz& center, f32 radius, f32 height, const dDbVw_Color& color, u8 depthTest);
void dDbVw_drawCircle(int buffer, cXyz& center, f32 radius, const dDbVw_Color& color, u8 depthTest, u8 width);
void dDbVw_drawLine(int buffer, cXyz& start, cXyz& end, const dDbVw_Color& color, u8 depthTest, u8 width);
void dDbVw_drawSphere(int buffer, cXyz& center, f32 radius, const dDbVw_Color& color, u8 depthTest);
// A cylinder of radius 1 spanning y from -1 to 1, placed by the matrix.
void dDbVw_drawCylinderM(int buffer, const Mtx mtx, const dDbVw_Color& color, u8 depthTest);
// A filled triangle through three corners.
void dDbVw_drawTriangle(int buffer, cXyz* points, const dDbVw_Color& color, u8 depthTest);

// Empties the queue; the play scene calls it before each paint.
void dDbVw_deleteDrawPacketList();
// The queued primitives in queue order.
const dDbVw_Primitive* dDbVw_getDrawPacketList(int* count);
