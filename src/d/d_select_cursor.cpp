#include "d/d_select_cursor.h"

#include <cmath>
#include <string_view>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DScreen.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRFileLoader.h"
#include "d/d_com_inf_game.h"
#include "d/d_pane_class.h"
#include "d/d_s_logo.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_lib.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/interp/samples.hpp"

namespace d_select_cursor {
namespace {

struct KindFiles {
  const char* blo;
  const char* bck;
  const char* bpk;
  const char* btk;
  const char* btk2;
};

// Kind 1 (the shop's select icon) is kept in the tables; no type selects it.
constexpr KindFiles kFiles[4] = {
    {"yelvina_select_cursor_4parts.blo", "", "yelvina_select_cursor_4parts.bpk", "yelvina_select_cursor_4parts.btk", ""},
    {"yelvina_store_select_icon.blo", "yelvina_store_select_icon.bck", "yelvina_store_select_icon.bpk",
     "yelvina_store_select_icon.btk", "yelvina_store_select_icon_02.btk"},
    {"yelvina_map_screen_portal_icon.blo", "", "yelvina_map_screen_portal_icon.bpk", "", ""},
    {"yelvina_map_screen_batsumark.blo", "", "yelvina_map_screen_batsumark.bpk", "", ""},
};

constexpr const char* kRoots[4] = {"n_all", "n_all", "Null", "batsu"};
constexpr const char* kCornerTags[4] = {"l_u_null", "l_d_null", "r_u_null", "r_d_null"};
constexpr const char* kColorPanes0[] = {"l_ld", "l_lu", "l_rd", "l_ru"};
constexpr const char* kColorPanes2[] = {"light", "back_l"};
constexpr const char* kColorPanes3[] = {"batsu"};
constexpr const char* kTexturePanes0[] = {"i_c_ld1", "i_c_ld2", "i_c_lu1", "i_c_lu2",
                                          "i_c_rd1", "i_c_rd2", "i_c_ru1", "i_c_ru2"};

u64 tag_of(const char* name) {
  u64 tag = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    tag = tag << 8 | static_cast<u8>(*c);
  }
  return tag;
}

template <typename Anm>
Anm* load_animation(const char* name, JKRArchive* archive) {
  if (name == nullptr || name[0] == '\0' || archive == nullptr) {
    return nullptr;
  }
  void* resource = JKRFileLoader::getGlbResource(name, archive);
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

// A frame advanced by `step`, wrapped at the animation's length once it reaches it.
f32 advance_frame(f32 frame, f32 step, s16 length) {
  if (length < 1) {
    return frame;
  }
  frame += step;
  if (frame >= static_cast<f32>(length)) {
    frame = std::fmod(frame, static_cast<f32>(length));
  }
  return frame;
}

// Whether the pane or one of its ancestors is a 4:3 frame of the HD layouts.
bool under_n43(J2DPane* pane) {
  for (; pane != nullptr; pane = pane->getParentPane()) {
    const u64 tag = pane->getTagName();
    char text[9] = {};
    int n = 0;
    for (int shift = 56; shift >= 0; shift -= 8) {
      const char c = static_cast<char>((tag >> shift) & 0xFF);
      if (c != 0) {
        text[n++] = c;
      }
    }
    if (n >= 4 && (std::string_view(text, 4) == "n_43" || std::string_view(text + n - 4, 4) == "n_43")) {
      return true;
    }
  }
  return false;
}

// The cursor's samples of frame interpolation.
struct CursorSamples {
  vesk::interp::Samples<cXyz> position;  // [0] the 2D position, [1] the tracked world position
  vesk::interp::Samples<float> alpha;
};

}  // namespace
}  // namespace d_select_cursor

struct dSelect_cursor_c::Slot {
  const dSelect_cursor_c* cursor;
  f32 stretch;
  f32 offset;
  bool flag;
  f32 trackX;
  f32 trackY;
};

namespace d_select_cursor {
namespace {
dSelect_cursor_c::Slot s_drawStretch[dSelect_cursor_c::kStretchSlots] = {};
}  // namespace
}  // namespace d_select_cursor

dSelect_cursor_c::dSelect_cursor_c(u8 type, f32 scale, JKRArchive* archive) {
  using namespace d_select_cursor;
  mHIO = new dSelect_cursorHIO_c();
  mSpreadX = mSpreadXBase = mHIO->mSpreadX;
  mSpreadY = mHIO->mSpreadY;
  mAmplitude = mHIO->mAmplitude;
  mCornerScaleX = mHIO->mCornerScaleX;
  mCornerScaleY = mHIO->mCornerScaleY;
  mType = type;
  mKind = type == 5 ? 2 : (type == 6 ? 3 : 0);
  JKRArchive* main2D = dComIfGp_getMain2DArchive();
  JKRArchive* use = archive != nullptr ? archive : main2D;
  const KindFiles& files = kFiles[mKind];
  if (mKind == 0 && vesk::avhd_active() && g_avhdMain2DPlimmArchive != nullptr && use == main2D &&
      JKRFileLoader::getGlbResource(files.blo, g_avhdMain2DPlimmArchive) != nullptr) {
    use = g_avhdMain2DPlimmArchive;
  }
  mScreen = new J2DScreen();
  mScreen->setPriority(files.blo, 0x20000, use);
  dPaneClass_showNullPane(mScreen);
  mRoot = new CPaneMgrAlpha(mScreen, tag_of(kRoots[mKind]), 2, nullptr);
  mRoot->hide();
  mRoot->setAlphaRate(0.0f);
  mRoot->mAlphaFrame = 0.0f;
  if (J2DPane* root = mRoot->getPanePtr()) {
    root->mScaleX = scale;
    root->mScaleY = scale;
    root->calcMtx();
  }
  if (mKind == 0) {
    for (int i = 0; i < 4; ++i) {
      mCorners[i] = new CPaneMgr(mScreen, tag_of(kCornerTags[i]), 0, nullptr);
      if (J2DPane* corner = mCorners[i]->getPanePtr()) {
        mCornerBaseX[i] = mCornerX[i] = corner->mTranslateX;
        mCornerBaseY[i] = mCornerY[i] = corner->mTranslateY;
      }
    }
  }
  mBck = load_animation<J2DAnmTransformKey>(files.bck, use);
  mBpk = load_animation<J2DAnmColor>(files.bpk, use);
  mBtk = load_animation<J2DAnmTextureSRTKey>(files.btk, use);
  mBtk2 = load_animation<J2DAnmTextureSRTKey>(files.btk2, use);
  for (J2DAnmBase* anm : {static_cast<J2DAnmBase*>(mBpk), static_cast<J2DAnmBase*>(mBtk),
                          static_cast<J2DAnmBase*>(mBtk2)}) {
    if (anm != nullptr) {
      anm->searchUpdateMaterialID(mScreen);
    }
  }
}

dSelect_cursor_c::~dSelect_cursor_c() {
  vesk::interp::erase_owned_samples(this);
  if (Slot* s = slot()) {
    *s = Slot{};
  }
  delete mBtk2;
  delete mBtk;
  delete mBpk;
  delete mBck;
  for (CPaneMgr* corner : mCorners) {
    delete corner;
  }
  for (CPaneMgr* icon : mIconPanes) {
    delete icon;
  }
  delete mRoot;
  delete mScreen;
  delete mHIO;
}

dSelect_cursor_c::Slot* dSelect_cursor_c::slot() const {
  for (Slot& s : d_select_cursor::s_drawStretch) {
    if (s.cursor == this) {
      return &s;
    }
  }
  return nullptr;
}

dSelect_cursor_c::Slot* dSelect_cursor_c::acquireSlot() {
  if (Slot* s = slot()) {
    return s;
  }
  for (Slot& s : d_select_cursor::s_drawStretch) {
    if (s.cursor == nullptr) {
      s = Slot{this, 1.0f, 0.0f, false, 0.0f, 0.0f};
      return &s;
    }
  }
  return nullptr;
}

int dSelect_cursor_c::stretchSlot() const {
  const Slot* s = slot();
  return s != nullptr ? static_cast<int>(s - d_select_cursor::s_drawStretch) : -1;
}

void dSelect_cursor_c::frameBox(J2DPane* pane, bool scaleByPane, f32 widthFactor) {
  f32 hw = pane->getWidth() * 0.5f;
  f32 hh = pane->getHeight() * 0.5f;
  if (scaleByPane) {
    hw *= pane->mScaleX;
    hh *= pane->mScaleY;
  }
  hw *= widthFactor;
  const f32 xs[4] = {-hw, -hw, hw, hw};
  const f32 ys[4] = {-hh, hh, -hh, hh};
  for (int i = 0; i < 4; ++i) {
    mCornerBaseX[i] = xs[i];
    mCornerBaseY[i] = ys[i];
  }
}

void dSelect_cursor_c::recordPosition() {
  auto& samples = vesk::interp::get<d_select_cursor::CursorSamples>(this);
  const cXyz values[2] = {cXyz(mPosX, mPosY, 0.0f), mWorldPos};
  samples.position.capture(mTrackWorld ? 2 : 1, values);
}

void dSelect_cursor_c::setPos(f32 x, f32 y, J2DPane* pane, bool scaleByPane) {
  mTargetPane = pane;
  mPosX = x;
  mPosY = y;
  if (pane != nullptr) {
    frameBox(pane, scaleByPane, 1.0f);
  }
  if (Slot* s = slot()) {
    s->trackX = 0.0f;
    s->trackY = 0.0f;
  }
}

void dSelect_cursor_c::setPos(f32 x, f32 y, const cXyz* world) {
  mPosX = x;
  mPosY = y;
  if (world != nullptr) {
    mTargetPane = nullptr;
    mWorldPos = *world;
    mTrackWorld = true;
  } else {
    mTrackWorld = false;
  }
  recordPosition();
}

void dSelect_cursor_c::setPosPlimm(f32 x, f32 y, J2DPane* pane, bool scaleByPane, f32 stretch, f32 offset) {
  if (!(stretch > 0.0f)) {
    stretch = 1.0f;
  }
  mTargetPane = nullptr;
  mPosX = (x - offset) / stretch;
  mPosY = y;
  if (pane != nullptr) {
    frameBox(pane, scaleByPane, d_select_cursor::under_n43(pane) ? 1.0526316f / stretch : 1.0f);
  }
  if (Slot* s = acquireSlot()) {
    s->stretch = stretch;
    s->offset = offset;
  }
  recordPosition();
}

void dSelect_cursor_c::setPlimmTrack(f32 stretch, f32 offset) {
  if (!(stretch > 0.0f)) {
    stretch = 1.0f;
  }
  if (mTargetPane != nullptr) {
    frameBox(mTargetPane, true, d_select_cursor::under_n43(mTargetPane) ? 1.0526316f / stretch : 1.0f);
  }
  if (Slot* s = acquireSlot()) {
    s->stretch = stretch;
    s->offset = offset;
  }
}

void dSelect_cursor_c::setTrackOffset(f32 x, f32 y) {
  if (Slot* s = acquireSlot()) {
    s->trackX = x;
    s->trackY = y;
  }
}

void dSelect_cursor_c::setDrawStretch(f32 stretch, f32 offset, bool flag) {
  if (Slot* s = acquireSlot()) {
    s->stretch = stretch;
    s->offset = offset;
    s->flag = flag;
  }
}

void dSelect_cursor_c::setPosShopPc(f32 x, f32 y) {
  if (!vesk::avhd_active()) {
    setPos(x, y, nullptr);
    return;
  }
  const f32 minX = mDoGph_gInf_c::getMinXF();
  const f32 maxX = mDoGph_gInf_c::getMaxXF();
  const f32 w = std::fmin(796.44446f, maxX - minX);
  const f32 offset = (maxX + minX - w) * 0.5f;
  const f32 stretch = w / 608.0f;
  mTargetPane = nullptr;
  mPosX = stretch > 0.0f ? (x - offset) / stretch : x;
  mPosY = y;
  if (Slot* s = acquireSlot()) {
    s->stretch = stretch;
    s->offset = offset;
  }
  recordPosition();
}

void dSelect_cursor_c::setParam(f32 spreadX, f32 spreadY, f32 amplitude, f32 cornerScaleX, f32 cornerScaleY) {
  mSpreadX = mSpreadXBase = spreadX;
  mSpreadY = spreadY;
  mAmplitude = amplitude;
  mCornerScaleX = cornerScaleX;
  mCornerScaleY = cornerScaleY;
}

void dSelect_cursor_c::refreshAspectScale(f32 k) { mSpreadX = k * mSpreadXBase; }

void dSelect_cursor_c::setScale(f32 scale) {
  if (J2DPane* root = mRoot != nullptr ? mRoot->getPanePtr() : nullptr) {
    root->mScaleX = scale;
    root->mScaleY = scale;
    root->calcMtx();
  }
}

void dSelect_cursor_c::setAlphaRate(f32 rate) {
  if (mRoot == nullptr) {
    return;
  }
  if (rate > 0.0f) {
    mRoot->show();
  } else {
    mRoot->hide();
    rate = 0.0f;
  }
  mRoot->setAlphaRate(rate);
  vesk::interp::get<d_select_cursor::CursorSamples>(this).alpha.capture(1, &rate);
}

bool dSelect_cursor_c::addAlpha() {
  if (mRoot == nullptr) {
    return true;
  }
  if (!mRoot->isVisible()) {
    mRoot->show();
  }
  if (mRoot->mAlphaFrame > 4.0f) {
    return true;
  }
  mRoot->mAlphaFrame += 1.0f;
  setAlphaRate(mRoot->mAlphaFrame / 5.0f);
  return false;
}

bool dSelect_cursor_c::decAlpha() {
  if (mRoot == nullptr) {
    return true;
  }
  if (mRoot->mAlphaFrame <= 0.0f) {
    mRoot->hide();
    return true;
  }
  mRoot->mAlphaFrame -= 1.0f;
  const f32 rate = mRoot->mAlphaFrame / 5.0f;
  mRoot->setAlphaRate(rate);
  vesk::interp::get<d_select_cursor::CursorSamples>(this).alpha.capture(1, &rate);
  return false;
}

void dSelect_cursor_c::setInterp(bool on) {
  if (on != mInterp) {
    vesk::interp::get<d_select_cursor::CursorSamples>(this).position.clear();
  }
  mInterp = on;
}

void dSelect_cursor_c::moveCenter(J2DPane* pane, f32 x, f32 y) {
  if (pane == nullptr) {
    return;
  }
  pane->mTranslateX = x;
  pane->mTranslateY = y;
  pane->calcMtx();
}

void dSelect_cursor_c::setBpkAnimation(J2DAnmColor* anm) {
  if (anm == nullptr) {
    return;
  }
  using namespace d_select_cursor;
  auto bind = [&](const char* name) {
    if (J2DPane* pane = mScreen->search(tag_of(name))) {
      pane->setAnimation(anm);
    }
  };
  if (mKind == 0) {
    for (const char* name : kColorPanes0) {
      bind(name);
    }
  } else if (mKind == 2) {
    for (const char* name : kColorPanes2) {
      bind(name);
    }
  } else if (mKind == 3) {
    for (const char* name : kColorPanes3) {
      bind(name);
    }
  }
}

void dSelect_cursor_c::setBtk0Animation(J2DAnmTextureSRTKey* anm) {
  if (anm == nullptr || mKind != 0) {
    return;
  }
  for (const char* name : d_select_cursor::kTexturePanes0) {
    if (J2DPane* pane = mScreen->search(d_select_cursor::tag_of(name))) {
      pane->setAnimation(anm);
    }
  }
}

void dSelect_cursor_c::setBckAnimation(J2DAnmTransformKey* anm) {
  if (anm != nullptr && mScreen != nullptr) {
    static_cast<J2DPane*>(mScreen)->setAnimation(static_cast<J2DAnmTransform*>(anm));
  }
}

void dSelect_cursor_c::setCursorAnimation() {
  if (mKind != 0) {
    return;
  }
  const f32 speed = mType == 3 ? 0.5f : 1.0f;
  mBckFrame += vesk::game_clock::original_frames() * speed;
  if (mBckFrame >= 20.0f) {
    mBckFrame = std::fmod(mBckFrame, 20.0f);
  }
  const f32 tri = mBckFrame < 10.0f ? mBckFrame / 10.0f : (20.0f - mBckFrame) / 10.0f;
  const f32 s = tri * mAmplitude + (1.0f - mAmplitude);
  for (int i = 0; i < 4; ++i) {
    mCornerX[i] = mSpreadX * mCornerBaseX[i] * s;
    mCornerY[i] = mSpreadY * mCornerBaseY[i] * s;
    if (mCorners[i] != nullptr) {
      moveCenter(mCorners[i]->getPanePtr(), mCornerX[i], mCornerY[i]);
    }
  }
}

void dSelect_cursor_c::runColor(f32 speed) {
  if (mBpk == nullptr) {
    return;
  }
  if ((mSwitches & 1) != 0) {
    mBpkFrame = d_select_cursor::advance_frame(mBpkFrame, speed * vesk::game_clock::original_frames(),
                                               mBpk->getFrameMax());
  } else {
    mBpkFrame = 1.0f;
  }
  mBpk->setFrame(mBpkFrame);
  setBpkAnimation(mBpk);
}

void dSelect_cursor_c::runTexture(J2DAnmTextureSRTKey* anm, f32& frame, u8 bit, f32 speed) {
  if (anm == nullptr) {
    return;
  }
  if ((mSwitches & bit) != 0) {
    frame = d_select_cursor::advance_frame(frame, speed * vesk::game_clock::original_frames(), anm->getFrameMax());
  } else {
    frame = 1.0f;
  }
  anm->setFrame(frame);
  setBtk0Animation(anm);
}

void dSelect_cursor_c::update() {
  using namespace d_select_cursor;
  auto& samples = vesk::interp::get<CursorSamples>(this);
  Slot* s = slot();
  if (mTargetPane != nullptr) {
    Vec centre{};
    CPaneMgr::getGlobalVtxCenter(mTargetPane, &centre, 0);
    f32 x = centre.x;
    if (s != nullptr && s->stretch > 0.0f) {
      x = (centre.x - s->offset) / s->stretch;
    }
    mPosX = x + (s != nullptr ? s->trackX : 0.0f);
    mPosY = centre.y + (s != nullptr ? s->trackY : 0.0f);
  }
  f32 x = mPosX;
  f32 y = mPosY;
  if (mTargetPane == nullptr) {
    const bool blend = mInterp && vesk::interp::is_blending_frame() && samples.position.usable();
    const f32 t = vesk::interp::get_interpolation_step();
    if (blend) {
      const cXyz p = samples.position.blend(0, t);
      x = p.x;
      y = p.y;
    }
    if (mTrackWorld) {
      cXyz world = mWorldPos;
      if (blend && samples.position.entries.size() > 1) {
        world = samples.position.blend(1, t);
      }
      Vec projected{};
      mDoLib_project(&world, &projected);
      x += projected.x;
      y += projected.y;
    }
  }
  if (J2DPane* root = mRoot != nullptr ? mRoot->getPanePtr() : nullptr) {
    root->mTranslateX = x;
    root->mTranslateY = y;
    root->calcMtx();
  }
  if (mHIO->mLiveTuning) {
    mSpreadX = mHIO->mSpreadX;
    mSpreadY = mHIO->mSpreadY;
    mAmplitude = mHIO->mAmplitude;
    mCornerScaleX = mHIO->mCornerScaleX;
    mCornerScaleY = mHIO->mCornerScaleY;
  }
  if (mAnimating == 1) {
    const f32 speed = mType == 3 ? 0.5f : 1.0f;
    runColor(speed);
    runTexture(mBtk, mBtkFrame, 4, speed);
    runTexture(mBtk2, mBtk2Frame, 8, speed);
    if ((mSwitches & 2) != 0) {
      setCursorAnimation();
    }
    if (mScreen != nullptr) {
      mScreen->animation();
    }
  }
  for (CPaneMgr* corner : mCorners) {
    if (J2DPane* pane = corner != nullptr ? corner->getPanePtr() : nullptr) {
      pane->mScaleX = mCornerScaleX;
      pane->mScaleY = mCornerScaleY;
      pane->calcMtx();
    }
  }
}

void dSelect_cursor_c::draw() {
  if (mScreen == nullptr || mRoot == nullptr) {
    return;
  }
  auto& samples = vesk::interp::get<d_select_cursor::CursorSamples>(this);
  const f32 real = mRoot->getAlphaRate();
  const bool visible = mRoot->isVisible();
  f32 shown = real;
  if (vesk::interp::is_blending_frame() && samples.alpha.usable()) {
    shown = samples.alpha.blend(0, vesk::interp::get_interpolation_step());
  }
  mRoot->setAlphaRate(shown);
  if (real == 0.0f && shown > 0.0f) {
    mRoot->show();
  }
  update();
  J2DGrafContext* port = dComIfGp_getCurrentGrafPort();
  if (port != nullptr) {
    port->setup2D();
  }
  const Slot* s = slot();
  const f32 stretch = s != nullptr ? s->stretch : 1.0f;
  const f32 offset = s != nullptr ? s->offset : 0.0f;
  mScreen->mScaleX = stretch;
  mScreen->mScaleY = 1.0f;
  mScreen->calcMtx();
  mScreen->draw(offset, 0.0f, port);
  mRoot->setAlphaRate(real);
  if (!visible) {
    mRoot->hide();
  }
}
