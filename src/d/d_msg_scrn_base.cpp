#include "d/d_msg_scrn_base.h"

#include "d/d_com_inf_game.h"
#include "d/d_msg_object.h"

dMsgScrnBase_c::dMsgScrnBase_c() {}

dMsgScrnBase_c::~dMsgScrnBase_c() {}

void dMsgScrnBase_c::draw() { presentAnims(); }

void dMsgScrnBase_c::exec() {}

void dMsgScrnBase_c::multiDraw() {}

void dMsgScrnBase_c::drawSelf() {}

void dMsgScrnBase_c::setSelectString(const char*, const char*, const char*) {}

void dMsgScrnBase_c::setSelectRubyString(const char*, const char*, const char*) {}

void dMsgScrnBase_c::arwAnimeInit() {}

void dMsgScrnBase_c::arwAnimeMove() {}

void dMsgScrnBase_c::dotAnimeInit() {}

void dMsgScrnBase_c::dotAnimeMove() {}

bool dMsgScrnBase_c::isSelect() { return true; }

void dMsgScrnBase_c::selectAnimeInit(u8, u8, f32, u8) {}

bool dMsgScrnBase_c::selectAnimeMove(u8, u8, bool) { return true; }

bool dMsgScrnBase_c::selectAnimeEnd() { return true; }

void dMsgScrnBase_c::fukiScale(f32 scale) { mFukiScale = scale; }

void dMsgScrnBase_c::fukiTrans(f32, f32) {}

void dMsgScrnBase_c::fukiAlpha(f32 alpha) {
  fontAlpha(alpha);
  mFukiAlpha = alpha;
}

void dMsgScrnBase_c::fontAlpha(f32) {}

void dMsgScrnBase_c::fukiPosCalc(u8) {}

void dMsgScrnBase_c::presentAnims() {
  dMsgObject_c* object = static_cast<dMsgObject_c*>(dComIfGp_getMsgObjectClass());
  if (object != nullptr && object->mScrnDraw == this) {
    object->presentAnims();
  }
}

bool dMsgScrnBase_c::isSelectAnimeActive() { return false; }
