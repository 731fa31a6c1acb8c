#pragma once
// PAD: the console's four controller ports, fed from host gamepads, keyboard, mouse and virtual input.
// SDL numbers on this interface (buttons, axes, gamepad types, sensors, power states) are SDL3's.
#include "narwick/types.h"

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

struct _SDL_GameController;

// Console buttons of PADStatus.button.
enum {
  PAD_BUTTON_LEFT = 0x0001,
  PAD_BUTTON_RIGHT = 0x0002,
  PAD_BUTTON_DOWN = 0x0004,
  PAD_BUTTON_UP = 0x0008,
  PAD_TRIGGER_Z = 0x0010,
  PAD_TRIGGER_R = 0x0020,
  PAD_TRIGGER_L = 0x0040,
  PAD_BUTTON_A = 0x0100,
  PAD_BUTTON_B = 0x0200,
  PAD_BUTTON_X = 0x0400,
  PAD_BUTTON_Y = 0x0800,
  PAD_BUTTON_START = 0x1000,
};

// Host buttons the console pad lacks (PADStatus.hostButtons), with the SDL button that sets each.
enum {
  PAD_HOST_BACK = 0x00002000,          // 4
  PAD_HOST_GUIDE = 0x00004000,         // 5
  PAD_HOST_MISC1 = 0x00008000,         // 15
  PAD_HOST_MISC2 = 0x00010000,         // 21
  PAD_HOST_MISC3 = 0x00020000,         // 22
  PAD_HOST_MISC4 = 0x00040000,         // 23
  PAD_HOST_MISC5 = 0x00080000,         // 24
  PAD_HOST_MISC6 = 0x00100000,         // 25
  PAD_HOST_RIGHT_PADDLE1 = 0x00200000, // 16
  PAD_HOST_LEFT_PADDLE1 = 0x00400000,  // 17
  PAD_HOST_RIGHT_PADDLE2 = 0x00800000, // 18
  PAD_HOST_LEFT_PADDLE2 = 0x01000000,  // 19
  PAD_HOST_RIGHT_STICK = 0x02000000,   // 8
  PAD_HOST_LEFT_STICK = 0x04000000,    // 7
  PAD_HOST_TOUCHPAD = 0x08000000,      // 20
};

// Pad axes of PADAxisMapping.padAxis and PADKeyAxisBinding.padAxis.
enum {
  PAD_AXIS_LEFT_X_POS = 0,
  PAD_AXIS_LEFT_X_NEG = 1,
  PAD_AXIS_LEFT_Y_POS = 2,
  PAD_AXIS_LEFT_Y_NEG = 3,
  PAD_AXIS_RIGHT_X_POS = 4,
  PAD_AXIS_RIGHT_X_NEG = 5,
  PAD_AXIS_RIGHT_Y_POS = 6,
  PAD_AXIS_RIGHT_Y_NEG = 7,
  PAD_AXIS_TRIGGER_L = 8,
  PAD_AXIS_TRIGGER_R = 9,
  PAD_AXIS_COUNT = 10,
};

enum {
  PAD_BUTTON_COUNT = 12,
  PAD_MAX_CONTROLLERS = 4,
  PAD_ERR_NONE = 0,
  PAD_ERR_NO_CONTROLLER = -1,
  PAD_MOTOR_STOP = 0,
  PAD_MOTOR_RUMBLE = 1,
  PAD_MOTOR_STOP_HARD = 2,
};
#define PAD_CHAN0_BIT 0x80000000u

// Keyboard binding key codes below 0: unbound and the mouse buttons.
enum {
  PAD_KEY_INVALID = -1,
  PAD_KEY_MOUSE_LEFT = -2,
  PAD_KEY_MOUSE_MIDDLE = -3,
  PAD_KEY_MOUSE_RIGHT = -4,
  PAD_KEY_MOUSE_X1 = -5,
  PAD_KEY_MOUSE_X2 = -6,
};

// Device types answered by SIProbe.
#define SI_ERROR_NO_RESPONSE 0x00000008u
#define SI_TYPE_CONTROLLER 0x09000000u
#define SI_TYPE_WIRELESS_RECEIVER 0x8B100000u  // a pad on the adapter whose power state is unknown

typedef struct PADStatus {
  u16 button;
  s8 stickX;
  s8 stickY;
  s8 substickX;
  s8 substickY;
  u8 triggerL;
  u8 triggerR;
  u8 analogA;
  u8 analogB;
  s8 err;
  u8 reserved;
  u32 hostButtons;
} PADStatus;

typedef struct PADDeadZones {
  u8 triggerThresholdsEnabled;
  u8 stickDeadZonesEnabled;
  u16 stickDeadZone;
  u16 substickDeadZone;
  u16 leftTriggerThreshold;
  u16 rightTriggerThreshold;
} PADDeadZones;

typedef struct PADButtonMapping {
  s32 nativeButton;  // SDL gamepad button, -1 = none
  u16 padButton;     // one console button bit
  u16 reserved;
} PADButtonMapping;

typedef struct PADAxisMapping {
  s32 nativeAxis;    // SDL gamepad axis, -1 = read nativeButton
  s32 sign;          // +1 or -1
  s32 nativeButton;  // SDL button read when nativeAxis is -1
  u16 padAxis;       // 0..9
  u16 reserved;
} PADAxisMapping;

typedef struct PADDefaultMapping {
  PADButtonMapping buttons[PAD_BUTTON_COUNT];
  PADAxisMapping axes[PAD_AXIS_COUNT];
} PADDefaultMapping;

typedef struct PADKeyButtonBinding {
  s32 keyCode;  // SDL scancode, or one of PAD_KEY_*
  u16 padButton;
  u16 reserved;
} PADKeyButtonBinding;

typedef struct PADKeyAxisBinding {
  s32 keyCode;
  u16 padAxis;
  u16 reserved;
} PADKeyAxisBinding;

// One port's keyboard and mouse bindings.
typedef struct PADKeyboardBindings {
  PADKeyButtonBinding buttons[PAD_BUTTON_COUNT];
  PADKeyAxisBinding axes[PAD_AXIS_COUNT];
  u8 keyboardActive;
  u8 reserved[3];
} PADKeyboardBindings;

// First SDL axis pulled past half way, and its direction (+1/-1); axis -1 when none.
typedef struct PADAxisPull {
  s32 axis;
  s32 direction;
} PADAxisPull;

// Start-up and console no-ops.
BOOL PADInit(void);
void PADSetSpec(u32 model);
void PADSetAnalogMode(u32 mode);
BOOL PADReset(u32 mask);
BOOL PADRecalibrate(u32 mask);

// Reading.
u32 PADRead(PADStatus status[PAD_MAX_CONTROLLERS]);
void PADClamp(PADStatus status[PAD_MAX_CONTROLLERS]);
void PADClampCircle(PADStatus status[PAD_MAX_CONTROLLERS]);

// Virtual input (touch controls) and the frontend's input block.
void PADSetVirtualStatus(u32 port, const PADStatus* status);
void PADClearVirtualStatus(u32 port);
void PADClearAllVirtualStatus(void);
void PADBlockInput(bool block);

// Rumble.
void PADControlMotor(s32 port, u32 command);
void PADControlAllMotors(const u32 commands[PAD_MAX_CONTROLLERS]);
bool PADSupportsRumbleIntensity(s32 port);
bool PADSetRumbleIntensity(s32 port, u16 low, u16 high);
bool PADGetRumbleIntensity(s32 port, u16* low, u16* high);
bool PADCanForceDeviceRumble(s32 port);
bool PADGetForceDeviceRumble(s32 port);
bool PADSetForceDeviceRumble(s32 port, bool force);

// LED, motion sensors (SDL sensor types: 1 accelerometer, 2 gyroscope) and battery.
bool PADSetColor(s32 port, u8 r, u8 g, u8 b);
bool PADGetColor(s32 port, u8* r, u8* g, u8* b);
bool PADHasLED(s32 port);
bool PADHasSensor(s32 port, s32 type);
bool PADSetSensorEnabled(s32 port, s32 type, bool enabled);
bool PADGetSensorData(s32 port, s32 type, float* data, s32 count);
s32 PADGetBatteryState(s32 port, float* level);

u32 SIProbe(s32 port);

// Controllers and ports. "index" numbers the connected gamepads in the registry's order.
u32 PADCount(void);
const char* PADGetNameForControllerIndex(s32 index);
struct _SDL_GameController* PADGetSDLGamepadForIndex(s32 index);
s32 PADGetControllerTypeForIndex(s32 index);
void PADSetPortForIndex(s32 index, s32 port);
s32 PADGetIndexForPort(s32 port);
void PADClearPort(s32 port);
const char* PADGetName(s32 port);
void PADGetVidPid(s32 port, u32* vid, u32* pid);
s32 PADGetControllerType(s32 port);
bool PADIsVCAdapter(s32 port);

// Per-controller mappings.
PADButtonMapping* PADGetButtonMappings(s32 port, u32* count);
PADAxisMapping* PADGetAxisMappings(s32 port, u32* count);
void PADSetButtonMapping(s32 port, PADButtonMapping mapping);
void PADSetAllButtonMappings(s32 port, const PADButtonMapping mappings[PAD_BUTTON_COUNT]);
void PADSetAxisMapping(s32 port, const PADAxisMapping* mapping);
void PADSetAllAxisMappings(s32 port, const PADAxisMapping mappings[PAD_AXIS_COUNT]);
PADDeadZones* PADGetDeadZones(s32 port);
void PADRestoreDefaultMapping(s32 port);
void PADSetDefaultMapping(const PADDefaultMapping* mapping, u32 type);

// Keyboard and mouse bindings.
bool PADSetKeyButtonBinding(u32 port, PADKeyButtonBinding binding);
bool PADSetKeyButtonBindings(u32 port, const PADKeyButtonBinding bindings[PAD_BUTTON_COUNT]);
PADKeyButtonBinding* PADGetKeyButtonBindings(u32 port, u32* count);
bool PADSetKeyAxisBinding(u32 port, PADKeyAxisBinding binding);
bool PADSetKeyAxisBindings(u32 port, const PADKeyAxisBinding bindings[PAD_AXIS_COUNT]);
PADKeyAxisBinding* PADGetKeyAxisBindings(u32 port, u32* count);
void PADSetKeyboardActive(u32 port, bool active);
void PADClearKeyBindings(u32 port);

// Remapping capture and display names.
s32 PADGetNativeButtonPressed(s32 port);
PADAxisPull PADGetNativeAxisPulled(s32 port);
const char* PADGetButtonName(u16 button);
const char* PADGetAxisName(u16 axis);
const char* PADGetAxisDirectionLabel(u16 axis);
const char* PADGetNativeButtonName(s32 sdlButton);
const char* PADGetNativeAxisName(s32 sdlAxis);

// Writes every connected gamepad's mapping file and the keyboard bindings file.
void PADSerializeMappings(void);

#ifdef __cplusplus
}

static_assert(sizeof(PADStatus) == 16, "PADStatus is the console's 16-byte record");
static_assert(sizeof(PADDeadZones) == 10, "dead zones are stored byte for byte");
static_assert(sizeof(PADButtonMapping) == 8 && sizeof(PADAxisMapping) == 16, "mapping records are stored as held");
static_assert(sizeof(PADDefaultMapping) == 256, "96 bytes of buttons, 160 of axes");
static_assert(sizeof(PADKeyboardBindings) == 180, "one keyboard table per port");
#endif
