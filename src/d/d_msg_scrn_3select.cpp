#include "d/d_msg_scrn_3select.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DScreen.h"
#include "J2DGraph/J2DTextBox.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRFileLoader.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "absl/container/flat_hash_map.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_object.h"
#include "d/d_msg_scrn_base.h"
#include "d/d_pane_class.h"
#include "d/d_s_logo.h"
#include "d/d_select_cursor.h"
#include "m_Do/m_Do_ext_heap.h"
#include "vesk/avhd/plimm_screen.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/input/menu_pointer.hpp"

namespace d_msg_scrn_3select {
namespace {

u64 tag_of(const char* name) {
  u64 tag = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    tag = tag << 8 | static_cast<u8>(*c);
  }
  return tag;
}

// Row pane tags by role (after the text and ruby boxes) and row.
constexpr const char* kRowTags[dMsgScrn3Select_c::PANE_ROLES - 2][3] = {
    {"a_n", "b_n", "c_n"},
    {"a_g", "b_g", "c_g"},
    {"a_gr", "b_gr", "c_gr"},
    {"a_m", "b_m", "c_m"},
    {"w_yes_00", "w_yes_07", "w_yes_12"},
    {"w_yes_01", "w_yes_06", "w_yes_11"},
    {"w_yes_02", "w_yes_05", "w_yes_10"},
    {"w_yes_03", "w_yes_08", "w_yes_13"},
    {"w_yes_04", "w_yes_09", "w_yes_14"},
    {"sel_po00", "sel_po01", "sel_po02"},
    {"a_kahen", "b_kahen", "c_kahen"},
    {"a_cursor", "b_cursor", "c_cursor"},
};
constexpr const char* kPlainText[3] = {"a_t", "b_t", "c_t"};
constexpr const char* kRubyText[3] = {"a_tf", "b_tf", "c_tf"};
constexpr const char* kRubyBox[3] = {"a_tf_f", "b_tf_f", "c_tf_f"};
constexpr const char* kOtherText[3] = {"a_t_e", "b_t_e", "c_t_e"};
constexpr const char* kButtons[3] = {"btnona", "btnonb", "btnonc"};
constexpr const char* kButtonNulls[3] = {"N_a_0", "N_b_0", "N_c_0"};
constexpr f32 kRestFrame[3] = {204.0f, 304.0f, 404.0f};

// A display-rate track: a frame that runs from its step value toward its target between steps.
struct Track {
  f32 frame = 0.0f;
  f32 target = 0.0f;
  f32 speed = 0.0f;
  f32 loop = 0.0f;
  double lastSample = 0.0;
  u64 step = 0;
};

struct SelectionAnimation {
  Track rows[3];
  Track color;
  Track texture;
  f32 stepFrame[3] = {-1.0f, -1.0f, -1.0f};
  f32 scaleFrame[3] = {-1.0f, -1.0f, -1.0f};
  f32 applied[3] = {-1.0f, -1.0f, -1.0f};
};

absl::flat_hash_map<const dMsgScrn3Select_c*, SelectionAnimation>& sSelectionAnimations() {
  static absl::flat_hash_map<const dMsgScrn3Select_c*, SelectionAnimation> records;
  return records;
}

struct Hd3Sel {
  const dMsgScrn3Select_c* box;
  J2DPane* buttons[3];
};
Hd3Sel s_hd3sel[8] = {};

// The entry of a box, or with no box a free one; null when none is left.
Hd3Sel* hd3sel(const dMsgScrn3Select_c* box) {
  for (Hd3Sel& e : s_hd3sel) {
    if (e.box == box) {
      return &e;
    }
  }
  return nullptr;
}

f32 presented(Track& t, f32 stepFrame) {
  const vesk::game_clock::FrameTiming& timing = vesk::game_clock::g_frameTiming;
  if (timing.separatePresentation && t.step == timing.currentStep) {
    const f32 frames = vesk::game_clock::consume_interval(t.lastSample) / vesk::game_clock::kStepSeconds;
    const f32 move = frames * t.speed;
    if (t.loop > 0.0f) {
      t.frame = std::fmod(t.frame + move, t.loop);
    } else if (t.frame < t.target) {
      t.frame = std::min(t.frame + move, t.target);
    } else if (t.frame > t.target) {
      t.frame = std::max(t.frame - move, t.target);
    }
    return t.frame;
  }
  return stepFrame;
}

void set_track(Track& t, f32 from, f32 target, f32 speed, f32 loop) {
  const u64 step = vesk::game_clock::g_frameTiming.currentStep;
  if (t.target == target && t.speed == speed && t.step == step && t.loop == loop) {
    return;
  }
  t.frame = from;
  t.target = target;
  t.speed = speed;
  t.loop = loop;
  t.lastSample = vesk::game_clock::sample_time();
  t.step = step;
}

J2DTextBox* text_box(CPaneMgr* m) {
  J2DPane* p = m != nullptr ? m->getPanePtr() : nullptr;
  return p != nullptr && p->getTypeID() == 19 ? static_cast<J2DTextBox*>(p) : nullptr;
}

void copy_bounded(CPaneMgr* m, const char* text) {
  J2DTextBox* box = text_box(m);
  if (box == nullptr) {
    return;
  }
  const J2DTextBox::TextSpan buffer = box->getStringPtr();
  if (buffer.mPtr == nullptr || buffer.mSize == 0) {
    return;
  }
  const size_t n = std::min<size_t>(text != nullptr ? std::strlen(text) : 0, buffer.mSize - 1u);
  if (n != 0) {
    std::memcpy(buffer.mPtr, text, n);
  }
  buffer.mPtr[n] = '\0';
}

template <typename Anm>
Anm* load_anm(const char* name, JKRArchive* archive) {
  if (archive == nullptr) {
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

f32 left_of(CPaneMgr* m) { return m != nullptr ? m->getInitPosX() : 0.0f; }
f32 width_of(CPaneMgr* m) { return m != nullptr ? m->getInitSizeX() : 0.0f; }

void move_x(CPaneMgr* m, f32 dx) {
  if (m != nullptr) {
    m->paneTrans(dx, m->getTransY());
  }
}

void scale_x(CPaneMgr* m, f32 s) {
  if (m != nullptr && m->getPanePtr() != nullptr) {
    m->paneScale(s, 1.0f);
  }
}

}  // namespace
}  // namespace d_msg_scrn_3select

dMsgScrn3Select_c::dMsgScrn3Select_c() {
  using namespace d_msg_scrn_3select;
  sSelectionAnimations().erase(this);
  JKRArchive* archive = dComIfGp_getMsgArchive(0);
  const char* blo = "yelvina_window_3menu.blo";
  const char* bck = "yelvina_window_3menu.bck";
  const char* bpk = "yelvina_window_3menu.bpk";
  const char* btk = "yelvina_window_3menu.btk";
  JKRHeap* saved = nullptr;
  if (vesk::avhd_active() && g_avhdMsgRes0PlimmArchive != nullptr) {
    if (JKRHeap* j2d = mDoExt_getJ2dHeap()) {
      saved = j2d->becomeCurrentHeap();
    }
    if (JKRFileLoader::getGlbResource("yelvina_window_3menu_plimm.blo", g_avhdMsgRes0PlimmArchive) != nullptr) {
      archive = g_avhdMsgRes0PlimmArchive;
      blo = "yelvina_window_3menu_plimm.blo";
      bck = "yelvina_window_3menu_plimm.bck";
      bpk = "yelvina_window_3menu_plimm.bpk";
      btk = "yelvina_window_3menu_plimm.btk";
      mHd = true;
    }
  }
  mScreen = new J2DScreen();
  mScreen->setPriority(blo, 0x20000, archive);
  dPaneClass_showNullPane(mScreen);
  mMoveAnm = load_anm<J2DAnmTransform>(bck, archive);
  mColorAnm = load_anm<J2DAnmColor>(bpk, archive);
  mTexAnm = load_anm<J2DAnmTextureSRTKey>(btk, archive);
  if (mColorAnm != nullptr) {
    mColorAnm->searchUpdateMaterialID(mScreen);
  }
  if (mTexAnm != nullptr) {
    mTexAnm->searchUpdateMaterialID(mScreen);
  }
  mCursor = new dSelect_cursor_c(0, 1.0f, nullptr);
  mCursor->setAlphaRate(0.0f);
  mRootPane = new CPaneMgr(mScreen, tag_of("abc_n"), 0, nullptr);
  for (int role = PANE_ROOT; role < PANE_ROLES; ++role) {
    for (int row = 0; row < 3; ++row) {
      mChoicePanes[role][row] = new CPaneMgr(mScreen, tag_of(kRowTags[role - PANE_ROOT][row]), 0, nullptr);
    }
  }
  for (int row = 0; row < 3; ++row) {
    mChoicePanes[PANE_ROOT][row]->hide();
    mChoicePanes[PANE_POSITION][row]->hide();
    if (J2DPane* glow = mChoicePanes[PANE_GLOW][row]->getPanePtr(); glow != nullptr && mTexAnm != nullptr) {
      glow->setAnimation(mTexAnm);
    }
    if (J2DPane* accent = mChoicePanes[PANE_ACCENT][row]->getPanePtr(); accent != nullptr && mColorAnm != nullptr) {
      accent->setAnimation(mColorAnm);
    }
    CPaneMgr::getGlobalVtxCenter(mChoicePanes[PANE_CURSOR][row]->getPanePtr(), &mCursorPos[row], 0);
  }
  // Text boxes by language and ruby option; only the set in use shows.
  const bool japanese = vesk::language::is_japanese();
  const bool plain = japanese && dComIfGs_getOptRuby() != 0;
  for (int row = 0; row < 3; ++row) {
    const char* sets[3] = {kPlainText[row], kRubyText[row], kOtherText[row]};
    const int used = japanese ? (plain ? 0 : 1) : 2;
    for (int i = 0; i < 3; ++i) {
      if (J2DPane* p = mScreen->search(tag_of(sets[i]))) {
        if (i == used) {
          p->show();
        } else {
          p->hide();
        }
      }
    }
    if (J2DPane* ruby = mScreen->search(tag_of(kRubyBox[row]))) {
      if (used == 1) {
        ruby->show();
      } else {
        ruby->hide();
      }
    }
    mChoicePanes[PANE_TEXT][row] = new CPaneMgr(mScreen, tag_of(sets[used]), 0, nullptr);
    if (used == 1) {
      mChoicePanes[PANE_RUBY][row] = new CPaneMgr(mScreen, tag_of(kRubyBox[row]), 0, nullptr);
    }
    for (int i = PANE_TEXT; i <= PANE_RUBY; ++i) {
      if (J2DTextBox* box = text_box(mChoicePanes[i][row])) {
        box->setString(528, "");
      }
    }
  }
  if (J2DTextBox* a = text_box(mChoicePanes[PANE_TEXT][0])) {
    mSelColor = a->mCharColor;
  }
  mUnselColor = JUtility::TColor(255, 255, 255, 255);
  if (mHd) {
    if (Hd3Sel* e = hd3sel(nullptr)) {
      e->box = this;
      for (int i = 0; i < 3; ++i) {
        e->buttons[i] = mScreen->search(tag_of(kButtons[i]));
        if (e->buttons[i] != nullptr) {
          e->buttons[i]->setAlpha(0);
        }
        if (J2DPane* n = mScreen->search(tag_of(kButtonNulls[i]))) {
          n->hide();
        }
      }
    }
  }
  mWidthScale = 1.0f;
  mProcess = PROC_CLOSED;
  if (saved != nullptr) {
    saved->becomeCurrentHeap();
  }
}

dMsgScrn3Select_c::~dMsgScrn3Select_c() {
  d_msg_scrn_3select::sSelectionAnimations().erase(this);
  if (d_msg_scrn_3select::Hd3Sel* e = d_msg_scrn_3select::hd3sel(this)) {
    *e = d_msg_scrn_3select::Hd3Sel{};
  }
  for (auto& role : mChoicePanes) {
    for (CPaneMgr*& m : role) {
      delete m;
      m = nullptr;
    }
  }
  delete mRootPane;
  delete mCursor;
  delete mTexAnm;
  delete mColorAnm;
  delete mMoveAnm;
  delete mScreen;
}

bool dMsgScrn3Select_c::hasRecord() const { return d_msg_scrn_3select::sSelectionAnimations().contains(this); }

f32 dMsgScrn3Select_c::stepFrame(int row) const {
  auto& records = d_msg_scrn_3select::sSelectionAnimations();
  auto found = records.find(this);
  return found != records.end() && row >= 0 && row < 3 ? found->second.stepFrame[row] : -1.0f;
}

f32 dMsgScrn3Select_c::presentedFrame(int row) const {
  auto& records = d_msg_scrn_3select::sSelectionAnimations();
  auto found = records.find(this);
  return found != records.end() && row >= 0 && row < 3 ? found->second.applied[row] : -1.0f;
}

void dMsgScrn3Select_c::setString(const char* s0, const char* s1, const char* s2) {
  const char* s[3] = {s0, s1, s2};
  for (int row = 0; row < 3; ++row) {
    d_msg_scrn_3select::copy_bounded(mChoicePanes[PANE_TEXT][row], s[row]);
  }
}

void dMsgScrn3Select_c::setRubyString(const char* s0, const char* s1, const char* s2) {
  const char* s[3] = {s0, s1, s2};
  for (int row = 0; row < 3; ++row) {
    d_msg_scrn_3select::copy_bounded(mChoicePanes[PANE_RUBY][row], s[row]);
  }
}

void dMsgScrn3Select_c::translate(f32 x, f32 y) { mRootPane->paneTrans(x, y); }

f32 dMsgScrn3Select_c::getTextBoxWidth() { return d_msg_scrn_3select::width_of(mChoicePanes[PANE_TEXT][0]); }

f32 dMsgScrn3Select_c::getFontSize() {
  J2DTextBox* box = d_msg_scrn_3select::text_box(mChoicePanes[PANE_TEXT][0]);
  return box != nullptr ? box->mFontSizeX : 0.0f;
}

f32 dMsgScrn3Select_c::getRubyFontSize() {
  J2DTextBox* box = d_msg_scrn_3select::text_box(mChoicePanes[PANE_RUBY][0]);
  return box != nullptr ? box->mFontSizeX : 0.0f;
}

f32 dMsgScrn3Select_c::getCharSpace() {
  J2DTextBox* box = d_msg_scrn_3select::text_box(mChoicePanes[PANE_TEXT][0]);
  return box != nullptr ? box->mCharSpace : 0.0f;
}

f32 dMsgScrn3Select_c::getRubyCharSpace() {
  J2DTextBox* box = d_msg_scrn_3select::text_box(mChoicePanes[PANE_RUBY][0]);
  return box != nullptr ? box->mCharSpace : 0.0f;
}

f32 dMsgScrn3Select_c::getTextBoxGlobalPosX(int row) {
  CPaneMgr* m = row >= 0 && row < 3 ? mChoicePanes[PANE_TEXT][row] : nullptr;
  return m != nullptr ? m->getGlobalPosX() + hdShiftX() : 0.0f;
}

f32 dMsgScrn3Select_c::getTextBoxGlobalPosY(int row) {
  CPaneMgr* m = row >= 0 && row < 3 ? mChoicePanes[PANE_TEXT][row] : nullptr;
  return m != nullptr ? m->getGlobalPosY() : 0.0f;
}

f32 dMsgScrn3Select_c::hdShiftX() {
  if (!mHd) {
    return 0.0f;
  }
  const vesk::avhd::ViewEdges view = vesk::avhd::view_edges();
  const f32 w = vesk::avhd::band_width(view);
  const f32 x = mRootPane->getGlobalPosX() + mRootPane->getInitSizeX() * 0.5f;
  return x * (w / 608.0f - 1.0f) + vesk::avhd::band_left(view);
}

void dMsgScrn3Select_c::recordRow(int row, bool flag, f32 step, f32 target) {
  using namespace d_msg_scrn_3select;
  SelectionAnimation& r = sSelectionAnimations()[this];
  if (step != 0.0f && target != mFrame) {
    set_track(r.rows[row], mFrame - step, target, 1.0f, 0.0f);
  } else {
    set_track(r.rows[row], mFrame, mFrame, 0.0f, 0.0f);
  }
  if (!flag) {
    r.scaleFrame[row] = -1.0f;
  } else if (r.scaleFrame[row] < 0.0f) {
    r.scaleFrame[row] = r.stepFrame[row];
  }
  r.stepFrame[row] = mFrame;
}

void dMsgScrn3Select_c::recordAll(bool flag, f32 step, f32 target) {
  for (int row = 0; row < 3; ++row) {
    recordRow(row, flag, step, target);
  }
}

void dMsgScrn3Select_c::selAnimeInit(u8 count, u8 first, u8 positionCode, f32 width, u8 rubyFlags) {
  using namespace d_msg_scrn_3select;
  SelectionAnimation& r = sSelectionAnimations()[this];
  r = SelectionAnimation{};
  mIndex = mPrevIndex = mRequest = first;
  mCount = count;
  mRubyFlags = rubyFlags;
  mMovedRows = 0;
  mWaitCount = 0;
  for (auto& role : mChoicePanes) {
    for (CPaneMgr* m : role) {
      if (m != nullptr) {
        m->paneScale(1.0f, 1.0f);
      }
    }
  }
  const f32 initial = width_of(mChoicePanes[PANE_TEXT][0]);
  mWidthScale = initial > 0.0f && width > initial ? width / initial : 1.0f;
  if (count == 3) {
    for (int row = 0; row < 3; ++row) {
      mChoicePanes[PANE_ROOT][row]->show();
    }
    mRootPane->paneTrans(0.0f, 0.0f);
  } else {
    mChoicePanes[PANE_ROOT][0]->hide();
    mChoicePanes[PANE_ROOT][1]->show();
    mChoicePanes[PANE_ROOT][2]->show();
    if (positionCode == 1) {
      const f32 up = mChoicePanes[PANE_ROOT][1]->getInitPosY() - mChoicePanes[PANE_ROOT][0]->getInitPosY();
      mRootPane->paneTrans(0.0f, -up);
    } else {
      mRootPane->paneTrans(0.0f, 0.0f);
    }
  }
  mFrame = 190.0f;
  mProcess = PROC_OPEN1;
  recordAll(false, 0.0f, mFrame);
  set_track(r.color, mColorFrame, mColorFrame, 1.0f, mColorAnm != nullptr ? mColorAnm->getFrameMax() : 0.0f);
  set_track(r.texture, mTexFrame, mTexFrame, 1.0f, mTexAnm != nullptr ? mTexAnm->getFrameMax() : 0.0f);
  presentAnims();
  applyRowPositions(0x7);
  applyColors();
}

void dMsgScrn3Select_c::advanceLoops() {
  if (mColorAnm != nullptr && mColorAnm->getFrameMax() > 0) {
    mColorFrame = std::fmod(mColorFrame + 1.0f, static_cast<f32>(mColorAnm->getFrameMax()));
  }
  if (mTexAnm != nullptr && mTexAnm->getFrameMax() > 0) {
    mTexFrame = std::fmod(mTexFrame + 1.0f, static_cast<f32>(mTexAnm->getFrameMax()));
  }
}

void dMsgScrn3Select_c::runProcess() {
  using namespace d_msg_scrn_3select;
  switch (mProcess) {
    case PROC_OPEN1:
      if (mIndex < 3) {
        mFrame = kRestFrame[mIndex];
        recordAll(true, 0.0f, mFrame);
      }
      mFrame = 190.0f;
      mProcess = PROC_OPEN2;
      break;
    case PROC_OPEN2:
      mFrame += 1.0f;
      mCursor->setAlphaRate(1.0f);
      recordAll(true, 1.0f, 199.0f);
      if (mFrame >= 199.0f) {
        if (mIndex < 3) {
          mFrame = kRestFrame[mIndex];
          recordRow(mIndex, true, 0.0f, mFrame);
        }
        mCursorShown = 1;
        mProcess = PROC_WAIT;
      }
      break;
    case PROC_WAIT:
      if (++mWaitCount > g_MsgObject_HIO_c.mSelectWait) {
        mProcess = PROC_SELECT;
      }
      break;
    case PROC_SELECT: {
      if (mRequest == mIndex) {
        break;
      }
      const u8 from = mIndex;
      const u8 to = mRequest;
      mPrevIndex = from;
      mIndex = to;
      if (from == 255 && to < 3) {
        constexpr f32 kFromNone[3] = {300.0f, 303.0f, 403.0f};
        mFrame = kFromNone[to];
        recordAll(true, 0.0f, mFrame);
        break;
      }
      struct Move {
        u8 from, to;
        f32 enter, start, end;
      };
      constexpr Move kMoves[] = {
          {0, 1, 303.0f, 300.0f, 303.0f}, {1, 0, 300.0f, 303.0f, 300.0f}, {1, 2, 403.0f, 400.0f, 403.0f},
          {2, 1, 400.0f, 403.0f, 400.0f}, {0, 2, 403.0f, 400.0f, 403.0f}, {2, 0, 300.0f, 303.0f, 300.0f},
      };
      for (const Move& m : kMoves) {
        if (m.from == from && m.to == to) {
          mFrame = m.enter;
          recordRow(to, true, 0.0f, m.enter);
          mFrame = m.start;
          recordRow(from, true, 0.0f, m.start);
          break;
        }
      }
      mProcess = PROC_CHANGE;
      break;
    }
    case PROC_CHANGE: {
      if (mIndex == 255) {
        constexpr f32 kToNone[3] = {303.0f, 300.0f, 400.0f};
        if (mPrevIndex < 3) {
          mFrame = kToNone[mPrevIndex];
          recordRow(mPrevIndex, true, 0.0f, mFrame);
        }
        mProcess = PROC_SELECT;
        break;
      }
      // The end frame of the leaving row, by the pair.
      f32 end = mFrame;
      if (mPrevIndex < 3) {
        constexpr f32 kEnd[3][3] = {{0.0f, 303.0f, 403.0f}, {300.0f, 0.0f, 403.0f}, {300.0f, 400.0f, 0.0f}};
        end = kEnd[mPrevIndex][mIndex];
      }
      const f32 dir = end > mFrame ? 1.0f : -1.0f;
      if (mSkipMove != 0 || std::fabs(end - mFrame) <= 1.0f) {
        mFrame = end;
      } else {
        mFrame += dir;
      }
      if (mPrevIndex < 3) {
        recordRow(mPrevIndex, true, dir, end);
      }
      if (mFrame == end) {
        mProcess = PROC_SELECT;
      }
      break;
    }
    case PROC_CLOSE:
      mCursor->setAlphaRate(0.0f);
      mFrame -= 1.0f;
      recordAll(true, -1.0f, 190.0f);
      if (mFrame <= 190.0f) {
        mProcess = PROC_CLOSED;
      }
      break;
    default:
      break;
  }
}

bool dMsgScrn3Select_c::selAnimeMove(u8 count, u8 request, u8 skip) {
  mRequest = request;
  mCount = count;
  mSkipMove = skip;
  mMovedRows = 0;
  if (mProcess == PROC_CLOSED) {
    return false;
  }
  pollPointer();
  runProcess();
  advanceLoops();
  presentAnims();
  applyColors();
  return mProcess == PROC_SELECT;
}

bool dMsgScrn3Select_c::selAnimeEnd() {
  if (mProcess == PROC_CLOSED) {
    return true;
  }
  mMovedRows = 0;
  if (mProcess != PROC_CLOSE) {
    mFrame = 199.0f;
    recordAll(false, 0.0f, mFrame);
    mProcess = PROC_CLOSE;
    mCursorShown = 0;
  }
  runProcess();
  advanceLoops();
  presentAnims();
  return mProcess == PROC_CLOSED;
}

void dMsgScrn3Select_c::pollPointer() {
  namespace mp = vesk::menu_pointer;
  mp::begin_context(mp::Context::MessageChoice);
  for (u8 i = 0; i < mCount && i < 3; ++i) {
    const int row = mCount == 2 ? i + 1 : i;
    if (row > 2) {
      break;
    }
    bool hit = false;
    for (int role : {PANE_ROOT, PANE_LEFT_CAP, PANE_LEFT_INNER, PANE_MIDDLE, PANE_RIGHT_INNER, PANE_RIGHT_CAP,
                     PANE_WIDE, PANE_CURSOR}) {
      hit |= mp::hit_pane(mChoicePanes[role][row], 8.0f);
    }
    hit |= mp::hit_pane(mChoicePanes[PANE_TEXT][row], 24.0f);
    hit |= mp::hit_pane(mChoicePanes[PANE_RUBY][row], 24.0f);
    if (hit) {
      mRequest = static_cast<u8>(row);
      mp::set_hover_target(static_cast<int16_t>(i));
      mp::set_dialog_choice(i, mp::peek_click());
      break;
    }
  }
}

bool dMsgScrn3Select_c::consumePointerClick() {
  u8 choice = 0;
  return vesk::menu_pointer::consume_dialog_click(&choice);
}

void dMsgScrn3Select_c::presentAnims() {
  using namespace d_msg_scrn_3select;
  auto& records = sSelectionAnimations();
  auto found = records.find(this);
  if (found == records.end()) {
    return;
  }
  SelectionAnimation& r = found->second;
  if (r.stepFrame[0] < 0.0f && r.stepFrame[1] < 0.0f && r.stepFrame[2] < 0.0f) {
    return;
  }
  if (mProcess == PROC_CLOSED && r.applied[0] == r.stepFrame[0] && r.applied[1] == r.stepFrame[1] &&
      r.applied[2] == r.stepFrame[2]) {
    return;
  }
  const u8 before = mMovedRows;
  u8 moved = 0;
  for (int row = 0; row < 3; ++row) {
    const f32 frame = presented(r.rows[row], r.stepFrame[row]);
    if (frame == r.applied[row]) {
      continue;
    }
    r.applied[row] = frame;
    moved |= static_cast<u8>(1 << row);
    J2DPane* root = mChoicePanes[PANE_ROOT][row]->getPanePtr();
    if (mMoveAnm != nullptr && root != nullptr) {
      mMoveAnm->setFrame(frame);
      root->setAnimation(mMoveAnm);
      root->animationTransform();
      root->setAnimation(static_cast<J2DAnmTransform*>(nullptr));
    }
  }
  mColorFrame = presented(r.color, mColorFrame);
  mTexFrame = presented(r.texture, mTexFrame);
  if (mColorAnm != nullptr) {
    mColorAnm->setFrame(mColorFrame);
  }
  if (mTexAnm != nullptr) {
    mTexAnm->setFrame(mTexFrame);
  }
  if (mScreen != nullptr) {
    mScreen->animation();
  }
  for (int row = 0; row < 3; ++row) {
    const f32 s = row == mIndex ? 1.0f : 0.0f;
    for (int role : {PANE_GLOW, PANE_GLOW2}) {
      if (mChoicePanes[role][row] != nullptr) {
        mChoicePanes[role][row]->paneScale(s, s);
      }
    }
  }
  applyRowPositions(moved);
  mMovedRows = before;
}

void dMsgScrn3Select_c::applyRowPositions(u8 rows) {
  using namespace d_msg_scrn_3select;
  const f32 s = mWidthScale;
  for (int row = 0; row < 3; ++row) {
    if ((rows & (1 << row)) == 0) {
      continue;
    }
    auto pane = [&](int role) { return mChoicePanes[role][row]; };
    if (s > 1.0f) {
      for (int role : {PANE_WIDE, PANE_CURSOR, PANE_MIDDLE, PANE_GLOW, PANE_GLOW2, PANE_ACCENT, PANE_TEXT, PANE_RUBY}) {
        scale_x(pane(role), s);
      }
      if (CPaneMgr* rightInner = pane(PANE_RIGHT_INNER); rightInner != nullptr && rightInner->getPanePtr() != nullptr) {
        const f32 w = s * width_of(rightInner) - (width_of(pane(PANE_LEFT_CAP)) + width_of(pane(PANE_LEFT_INNER))) * (s - 1.0f);
        J2DPane* rp = rightInner->getPanePtr();
        rp->resize(std::max(w, 0.0f), rp->getHeight());
      }
      const f32 h = (1.0f - s) * width_of(pane(PANE_WIDE));
      const f32 leftInnerX = left_of(pane(PANE_LEFT_INNER));
      move_x(pane(PANE_WIDE), h * 0.5f);
      for (int role : {PANE_CURSOR, PANE_MIDDLE, PANE_GLOW, PANE_ACCENT, PANE_TEXT, PANE_RUBY}) {
        CPaneMgr* m = pane(role);
        const f32 centre = left_of(m) + width_of(m) * 0.5f;
        move_x(m, (centre - leftInnerX) * (s - 1.0f) - h);
      }
      move_x(pane(PANE_LEFT_CAP), (left_of(pane(PANE_MIDDLE)) - leftInnerX) * (s - 1.0f) - h);
      move_x(pane(PANE_RIGHT_INNER),
             (1.0f - s) * width_of(pane(PANE_RIGHT_INNER)) * 0.5f + (s - 1.0f) * width_of(pane(PANE_LEFT_INNER)) - h);
      CPaneMgr* cap = pane(PANE_LEFT_CAP);
      const f32 capLeft = cap != nullptr && cap->getPanePtr() != nullptr ? cap->getPanePtr()->mTranslateX : 0.0f;
      move_x(pane(PANE_POSITION), (capLeft - left_of(cap)) - h);
    }
    // Vertical placement of the texts.
    J2DTextBox* a = text_box(mChoicePanes[PANE_TEXT][0]);
    f32 dy = 0.0f;
    if (a != nullptr) {
      dy = (a->getHeight() - a->mFontSizeY) * 0.5f;
    }
    const bool noRuby = (vesk::language::is_japanese() && dComIfGs_getOptRuby() != 0) || (mRubyFlags & (1 << row)) == 0;
    if (noRuby && mScreen != nullptr) {
      if (J2DPane* plain = mScreen->search(tag_of(kPlainText[row]))) {
        dy += plain->mTranslateY - (mChoicePanes[PANE_TEXT][row] != nullptr ? mChoicePanes[PANE_TEXT][row]->getInitPosY() : 0.0f);
      }
    }
    for (int role : {PANE_TEXT, PANE_RUBY}) {
      if (CPaneMgr* m = mChoicePanes[role][row]) {
        m->paneTrans(m->getTransX(), dy);
      }
    }
  }
}

void dMsgScrn3Select_c::applyColors() {
  for (int row = 0; row < 3; ++row) {
    if (J2DTextBox* box = d_msg_scrn_3select::text_box(mChoicePanes[PANE_TEXT][row])) {
      box->setCharColor(row == mIndex ? mSelColor : mUnselColor);
      box->setGradColor(row == mIndex ? mSelColor : mUnselColor);
    }
  }
}

void dMsgScrn3Select_c::draw(f32 x, f32 y) {
  using namespace d_msg_scrn_3select;
  if (dMsgScrnBase_c::isHidden() || mScreen == nullptr) {
    return;
  }
  J2DGrafContext* port = dComIfGp_getCurrentGrafPort();
  if (port != nullptr) {
    port->setup2D();
  }
  const u8* tuned = g_MsgObject_HIO_c.mSelectUnselColor;
  if (tuned[0] != mAppliedColor[0] || tuned[1] != mAppliedColor[1] || tuned[2] != mAppliedColor[2]) {
    std::copy(tuned, tuned + 3, mAppliedColor);
    mUnselColor = JUtility::TColor(tuned[0], tuned[1], tuned[2], 255);
    applyColors();
  }
  const vesk::avhd::ViewEdges view = vesk::avhd::view_edges();
  const f32 w = vesk::avhd::band_width(view);
  if (mHd) {
    if (Hd3Sel* e = hd3sel(this)) {
      for (int i = 0; i < 3; ++i) {
        if (e->buttons[i] != nullptr) {
          e->buttons[i]->setAlpha(i == mIndex ? 255 : 0);
        }
      }
    }
    vesk::avhd::applyN43(mScreen, 608.0f / w, false, false);
    mScreen->mScaleX = w / 608.0f;
    mScreen->mScaleY = 1.0f;
    mScreen->calcMtx();
    vesk::avhd::BandScissor scissor(view);
    mScreen->draw(x * w / 608.0f + vesk::avhd::band_left(view), y, port);
  } else {
    mScreen->draw(x, y, port);
  }
  if (mIndex < 3 && mIndex == mRequest && mCursorShown != 0) {
    CPaneMgr* anchor = mChoicePanes[PANE_CURSOR][mIndex];
    CPaneMgr* leftInner = mChoicePanes[PANE_LEFT_INNER][mIndex];
    const f32 s = mWidthScale;
    const f32 dx = s == 1.0f ? -3.0f
                             : (width_of(anchor) * 0.5f + left_of(anchor) - left_of(leftInner)) * (s - 1.0f);
    const f32 cx = mCursorPos[mIndex].x + dx + hdShiftX();
    Vec centre{};
    CPaneMgr::getGlobalVtxCenter(anchor != nullptr ? anchor->getPanePtr() : nullptr, &centre, 0);
    if (mHd) {
      mCursor->setPosPlimm(cx, centre.y, anchor != nullptr ? anchor->getPanePtr() : nullptr, false, w / 608.0f,
                           vesk::avhd::band_left(view));
      mCursor->setParam(0.82f, 0.75f, 0.05f, 0.5f, 0.5f);
    } else {
      mCursor->setPos(cx, centre.y, anchor != nullptr ? anchor->getPanePtr() : nullptr, false);
      mCursor->mTargetPane = nullptr;
      mCursor->setParam(0.9f, 0.7f, 0.05f, 0.5f, 0.5f);
    }
    mCursor->draw();
  }
}
