#include "d/d_msg_scrn_arrow.h"

#include <cmath>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DScreen.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRFileLoader.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_scrn_base.h"
#include "d/d_pane_class.h"
#include "d/d_s_logo.h"
#include "vesk/avhd/plimm_screen.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/game_clock/game_clock.hpp"

namespace d_msg_scrn_arrow {
namespace {

s8 s_hdArrowPlimm = -1;

u64 tag_of(const char* name) {
  u64 tag = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    tag = tag << 8 | static_cast<u8>(*c);
  }
  return tag;
}

template <typename Anm>
Anm* load_anm(const char* name, JKRArchive* archive) {
  void* resource = archive != nullptr ? JKRFileLoader::getGlbResource(name, archive) : nullptr;
  if (resource == nullptr) {
    return nullptr;
  }
  J2DAnmBase* base = J2DAnmLoaderDataBase::load(resource, archive->getExpandedResSize(resource));
  Anm* anm = dynamic_cast<Anm*>(base);
  if (anm == nullptr) {
    delete base;
  }
  return anm;
}

// A frame advanced by the elapsed game frames, wrapped to the remainder of the length.
f32 advance(f32 frame, s16 length) {
  if (length < 1) {
    return frame;
  }
  return std::fmod(frame + vesk::game_clock::original_frames(), static_cast<f32>(length));
}

void bind_color(J2DScreen* screen, J2DAnmColor* anm, const char* name) {
  if (anm == nullptr) {
    return;
  }
  if (J2DPane* pane = screen->search(tag_of(name))) {
    pane->setAnimation(anm);
  }
}

}  // namespace

void internal::reset_probe() { s_hdArrowPlimm = -1; }

}  // namespace d_msg_scrn_arrow

bool hdArrowPlimm() {
  using d_msg_scrn_arrow::s_hdArrowPlimm;
  if (s_hdArrowPlimm < 0) {
    s_hdArrowPlimm = vesk::avhd_active() && g_avhdMsgRes0PlimmArchive != nullptr &&
                             JKRFileLoader::getGlbResource("yelvina_window_yajirushi.blo",
                                                           g_avhdMsgRes0PlimmArchive) != nullptr
                         ? 1
                         : 0;
  }
  return s_hdArrowPlimm == 1;
}

JKRArchive* hdArrowArc() { return hdArrowPlimm() ? g_avhdMsgRes0PlimmArchive : dComIfGp_getMsgArchive(0); }

dMsgScrnArrow_c::dMsgScrnArrow_c() {
  using namespace d_msg_scrn_arrow;
  JKRArchive* archive = hdArrowArc();
  mScreen = new J2DScreen();
  mScreen->setPriority("yelvina_window_yajirushi.blo", 0x20000, archive);
  dPaneClass_showNullPane(mScreen);
  mBobAnm = load_anm<J2DAnmTransform>("yelvina_window_yajirushi.bck", archive);
  mColorAnm = load_anm<J2DAnmColor>("yelvina_window_yajirushi.bpk", archive);
  if (mColorAnm != nullptr) {
    mColorAnm->searchUpdateMaterialID(mScreen);
  }
  mRootPane = new CPaneMgr(mScreen, tag_of("set_ya_n"), 0, nullptr);
  mNextPane = new CPaneMgr(mScreen, tag_of("ya_next"), 0, nullptr);
  mEndPane = new CPaneMgr(mScreen, tag_of("ya_end"), 0, nullptr);
  mNextPane->hide();
  mEndPane->hide();
  if (J2DPane* next = mNextPane->getPanePtr(); next != nullptr && mBobAnm != nullptr) {
    next->setAnimation(mBobAnm);
  }
  for (const char* name : {"yajnext", "yajinexl", "yaj_end", "yajiendl"}) {
    bind_color(mScreen, mColorAnm, name);
  }
}

dMsgScrnArrow_c::~dMsgScrnArrow_c() {
  delete mEndPane;
  delete mNextPane;
  delete mRootPane;
  delete mColorAnm;
  delete mBobAnm;
  delete mScreen;
}

void dMsgScrnArrow_c::setPos(f32 x, f32 y) {
  if (J2DPane* root = mRootPane->getPanePtr()) {
    root->mTranslateX = x;
    root->mTranslateY = y;
    root->calcMtx();
  }
}

void dMsgScrnArrow_c::arwAnimeInit() {
  mNextPane->hide();
  mBobFrame = 0.0f;
  mColorFrame = 0.0f;
  if (mBobAnm != nullptr) {
    mBobAnm->setFrame(0.0f);
  }
  mScreen->animation();
}

void dMsgScrnArrow_c::arwAnimeMove() {
  if (!mNextPane->isVisible()) {
    mNextPane->show();
  }
  if (mEndPane->isVisible()) {
    mEndPane->hide();
  }
  mScreen->animation();
}

void dMsgScrnArrow_c::dotAnimeInit() {
  mEndPane->hide();
  mColorFrame = 0.0f;
  mScreen->animation();
}

void dMsgScrnArrow_c::dotAnimeMove() {
  if (mNextPane->isVisible()) {
    mNextPane->hide();
  }
  if (!mEndPane->isVisible()) {
    mEndPane->show();
  }
  mScreen->animation();
}

void dMsgScrnArrow_c::draw() {
  if (dMsgScrnBase_c::isHidden()) {
    return;
  }
  const bool next = mNextPane->isVisible();
  const bool end = mEndPane->isVisible();
  if (next || end) {
    if (next && mBobAnm != nullptr) {
      mBobFrame = d_msg_scrn_arrow::advance(mBobFrame, mBobAnm->getFrameMax());
      mBobAnm->setFrame(mBobFrame);
    }
    if (mColorAnm != nullptr) {
      mColorFrame = d_msg_scrn_arrow::advance(mColorFrame, mColorAnm->getFrameMax());
      mColorAnm->setFrame(mColorFrame);
    }
    mScreen->animation();
  }
  J2DGrafContext* port = dComIfGp_getCurrentGrafPort();
  if (vesk::avhd_active()) {
    const vesk::avhd::ViewEdges view = vesk::avhd::view_edges();
    const f32 w = vesk::avhd::band_width(view);
    mScreen->mScaleX = w / 608.0f;
    mScreen->mScaleY = 1.0f;
    mScreen->calcMtx();
    vesk::avhd::BandScissor scissor(view);
    mScreen->draw(vesk::avhd::band_left(view), 0.0f, port);
  } else {
    mScreen->draw(0.0f, 0.0f, port);
  }
}
