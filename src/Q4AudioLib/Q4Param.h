#pragma once
// Fixed constants of the game sound: fade and wait times in game frames, music volume levels.
#include "narwick/types.h"

namespace Q4Param {

inline constexpr u32 SCENE_CHANGE_BGM_FADEOUT_TIME = 33;
inline constexpr u32 BGM_CROSS_FADEIN_TIME = 60;
inline constexpr u32 BGM_CROSS_FADEOUT_TIME = 60;
inline constexpr u32 BATTLE_BGM_WAIT_TIME = 30;

inline constexpr f32 VOL_BGM_DEFAULT = 1.0f;
inline constexpr f32 VOL_BGM_TALKING = 0.5f;
inline constexpr f32 VOL_BGM_PAUSING = 0.3f;

}  // namespace Q4Param
