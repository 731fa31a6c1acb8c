#pragma once
// The engine's view of the four controller ports: button edges, repeat, sticks, triggers, the soft
// reset combinations and the rumble patterns.
#include "JKernel/JKRDisposer.h"
#include "JSupport/JSUList.h"
#include "narwick/pad.h"
#include "narwick/types.h"

class JUTGamePad;

// Watches one button pattern held for a time; mods may add watchers to the list.
class JUTGamePadLongPress {
 public:
  typedef void (*Callback)(s32 port, JUTGamePadLongPress* watcher, u32 arg);

  JUTGamePadLongPress(u32 pattern, u32 mask, u32 threshold, Callback callback, u32 arg);
  ~JUTGamePadLongPress();
  JUTGamePadLongPress(const JUTGamePadLongPress&) = delete;
  JUTGamePadLongPress& operator=(const JUTGamePadLongPress&) = delete;

  void checkCallback(int port, u32 elapsed);

  static JSUList<JUTGamePadLongPress> sPatternList;

  JSUVoru<JUTGamePadLongPress> mVoru;
  u8 mActive = 1;
  u8 mFired = 0;
  u32 mButtonPattern;
  u32 mButtonMask;
  u32 mThreshold;
  u8 mHeld[4] = {};
  s64 mStartTime[4] = {};
  u8 mPortFired[4] = {};
  Callback mCallback;
  u32 mCallbackArg;
};

class JUTGamePad : public JKRDisposer {
 public:
  enum EPadPort { EPortNone = -1, EPort1 = 0, EPort2 = 1, EPort3 = 2, EPort4 = 3 };
  enum EStickMode { EStickModeRaw = 0, EStickModeClamped = 1 };
  enum EWhichStick { EMainStick = 0, ESubStick = 1 };

  class CButton {
   public:
    CButton() { clear(); }
    void clear();
    void update(const PADStatus* status, u32 stickBits);
    void setRepeat(u32 mask, u32 delay, u32 rate);

    u32 mHold;
    u32 mTrigger;
    u32 mRelease;
    u8 mAnalogA;
    u8 mAnalogB;
    u8 mAnalogL;
    u8 mAnalogR;
    f32 mAnalogLf = 0.0f;
    f32 mAnalogRf = 0.0f;
    u32 mRepeat;
    u32 mRepeatCount;
    u32 mRepeatLast;
    u32 mRepeatMask;
    u32 mRepeatDelay;
    u32 mRepeatRate;
  };

  class CStick {
   public:
    CStick() { clear(); }
    void clear();
    u32 update(s8 x, s8 y, EStickMode mode, EWhichStick which, u32 previousHold);
    u32 getButton(u32 previousBits);

    static f32 sPressPoint;
    static f32 sReleasePoint;

    f32 mPosX;
    f32 mPosY;
    f32 mValue;
    s16 mAngle;
    s8 mRawX = 0;
    s8 mRawY = 0;
  };

  class CRumble {
   public:
    enum ERumble { VIBMODE_ONCE = 0, VIBMODE_ENDLESS = 1, VIBMODE_LENGTH = 2 };

    CRumble() { clear(); }
    void clear();
    void clear(JUTGamePad* pad);
    void startPatternedRumble(const void* data, ERumble mode, u32 length);
    void triggerPatternedRumble(u32 length);
    void stopPatternedRumble(s16 port);
    void stopPatternedRumbleAtThePeriod();
    void update(s16 port);

    static void startMotor(int port);
    static void stopMotor(int port, bool hard);
    // Ports whose bit (0x80000000 >> port) is set may rumble.
    static void setEnabled(u32 mask);
    static bool isEnabledPort(int port) { return (mEnabled & sChannelMask[port]) != 0; }

    static const u32 sChannelMask[4];
    static u32 mEnabled;
    static u8 mStatus[4];

    u32 mFrame;
    u32 mLength;
    const u8* mPattern;
    u32 mPatternFrames;
  };

  class C3ButtonReset {
   public:
    typedef void (*Callback)(int port, void* arg);

    static u32 sResetPattern;
    static u32 sResetMaskPattern;
    static s64 sThreshold;
    static Callback sCallback;
    static void* sCallbackArg;
    // Pressed by the host to ask for the game's soft reset.
    static bool sResetSwitchPushing;
    static bool sResetOccurred;
    static int sResetOccurredPort;
  };

  explicit JUTGamePad(EPadPort port);
  ~JUTGamePad() override;

  static int init();
  // Reads the four ports once per game step; returns what PADRead returned.
  static u32 read();
  // The read cycle after the raw records are in mPadStatus: clamp, ports, pads, resets.
  static void updatePorts();
  static JUTGamePad* getGamePad(int port);
  static bool recalibrate(u32 mask);
  static void clearForReset();
  static void checkResetSwitch();

  void clear();
  void update();
  void assign();
  void setButtonRepeat(u32 mask, u32 delay, u32 rate);
  void checkResetCallback(s64 time);

  // Called once per read after the raw records, before any clamping; the host installs its action
  // bindings refresh here.
  static void (*sReadHook)();

  static PADStatus mPadStatus[4];
  static CButton mPadButton[4];
  static CStick mPadMStick[4];
  static CStick mPadSStick[4];
  static u8 mPadAssign[4];
  static JSUList<JUTGamePad> mPadList;
  static bool mListInitialized;
  static u32 sRumbleSupported;
  static EStickMode sStickMode;
  static int sClampMode;
  // Ports whose bit (0x80000000 >> port) is set are never reset or recalibrated.
  static u32 sSuppressPadReset;
  static int sAnalogMode;

  CButton mButton;
  CStick mMainStick;
  CStick mSubStick;
  CRumble mRumble;
  s16 mPortNum;
  s8 mErrorStatus = 0;
  JSUVoru<JUTGamePad> mVoru;
  bool mResetHeld;
  bool mResetEnabled = true;
  u32 mResetCount = 0;
};
