#include <gtest/gtest.h>

#include <cstring>

#include "J3DGraphAnimator/J3DShapeTable.h"
#include "J3DGraphBase/J3DShape.h"

namespace j3d_shape_table_tests {
namespace {

TEST(J3DShapeTable, HideShowAndSharedCommandLists) {
  alignas(32) static uint8_t lists[3][kJ3DVcdVatCmdSize] = {};
  lists[1][10] = 1;  // the second differs, the third equals the first
  J3DShape shapes[3];
  J3DShape* pointers[3];
  for (int i = 0; i < 3; ++i) {
    shapes[i].setVcdVatCmd(lists[i]);
    pointers[i] = &shapes[i];
  }
  J3DShapeTable table;
  table.mShapeNum = 3;
  table.mShapeNodePointer = pointers;
  table.hide();
  EXPECT_TRUE(shapes[2].checkFlag(J3DShpFlag_Hidden));
  table.show();
  EXPECT_FALSE(shapes[0].checkFlag(J3DShpFlag_Hidden));
  table.sortVcdVatCmd();
  EXPECT_EQ(shapes[0].getVcdVatCmd(), lists[0]);
  EXPECT_EQ(shapes[1].getVcdVatCmd(), lists[1]);
  EXPECT_EQ(shapes[2].getVcdVatCmd(), lists[0]);
}

}  // namespace
}  // namespace j3d_shape_table_tests
