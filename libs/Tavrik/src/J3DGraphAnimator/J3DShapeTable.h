#pragma once
// The shape table of a model data.
#include "J3DGraphBase/J3DShape.h"
#include "narwick/types.h"

struct J3DDrawMtxData;
class J3DVertexData;

class J3DShapeTable {
 public:
  J3DShapeTable() = default;
  virtual ~J3DShapeTable() = default;

  u16 getShapeNum() const { return mShapeNum; }
  J3DShape* getShapeNodePointer(u16 index) const { return mShapeNodePointer[index]; }

  void hide() {
    for (u16 i = 0; i < mShapeNum; ++i) {
      mShapeNodePointer[i]->hide();
    }
  }
  void show() {
    for (u16 i = 0; i < mShapeNum; ++i) {
      mShapeNodePointer[i]->show();
    }
  }
  // Gives every shape the joint tree's draw-matrix data and the vertex data, and builds its command list.
  void initShapeNodes(J3DDrawMtxData* drawMtxData, J3DVertexData* vertexData) {
    for (u16 i = 0; i < mShapeNum; ++i) {
      J3DShape* shape = mShapeNodePointer[i];
      shape->setDrawMtxDataPointer(drawMtxData);
      shape->setVertexDataPointer(vertexData);
      shape->makeVcdVatCmd();
    }
  }
  // Shapes with identical command lists share the first one's buffer, so drawing them in a row sends it once.
  void sortVcdVatCmd() {
    for (u16 i = 0; i < mShapeNum; ++i) {
      for (u16 j = 0; j < i; ++j) {
        if (mShapeNodePointer[i]->isSameVcdVatCmd(mShapeNodePointer[j])) {
          mShapeNodePointer[i]->setVcdVatCmd(mShapeNodePointer[j]->getVcdVatCmd());
          break;
        }
      }
    }
  }

  u16 mShapeNum = 0;
  J3DShape** mShapeNodePointer = nullptr;
};
