#pragma once
// Item presentation data (archive, models, icon, collision size by item number) and the stamps that fifty
// otherwise unused item numbers become in the HD edition.
#include <array>

#include "narwick/types.h"

struct dItem_itemResource {
  const char* mArcName;
  s16 mModelResNo;
  s16 mResNo[4];  // passed on to the item's model and animation set-up, -1 none
  u8 mTevFrm;
  u8 mBtpFrm;
  s16 mTexture;  // icon texture of the HUD
  u8 mTexScale;
  u8 mUnused;
  s16 mUnusedNo;
};

struct dItem_fieldItemResource {
  const char* mArcName;  // null: the item resource's archive
  s16 mResNo[3];
  u8 mByte;
  u16 mScale;  // 4096 = 1.0
};

struct dItem_itemInfo {
  u8 mShadowSize;
  u8 mCollisionH;
  u8 mCollisionR;
  u8 mFlag;
};

class dItem_data {
 public:
  static constexpr int kItemNum = 256;

  // The icon's scale: the HD edition's own scales while its content is in use.
  static u8 getTexScale(u8 item);

  static std::array<dItem_itemResource, kItemNum> item_resource;
  static std::array<dItem_fieldItemResource, kItemNum> field_item_res;
  static std::array<dItem_itemInfo, kItemNum> item_info;
};

extern const std::array<u8, 256> kAvhdItemTexScale;

// The archive of the item's field model.
const char* dItem_fieldModelArc(u8 item);

// The item numbers of the stamps, in stamp order.
extern const u8 dItem_avhdStampItemNo[50];
// The item's stamp number 0-49 while the HD edition's content is in use, else -1.
int dItem_avhdStampNo(u8 item);
// Marks a stamp owned; the last stamp comes with all the others.
void item_func_avhdStamp(int stamp);
// Whether the stamp is owned; false above 63.
bool dItem_isAvhdStampOwned(int stamp);
// The owned stamps, bit n for stamp n.
u64 dItem_getAvhdStamps();
// Gives the stamps (and the spare lantern item) their presentation rows, once, in the HD edition.
void dItem_avhdInitStampData();
