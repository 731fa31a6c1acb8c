#include "vesk/input/autosave.hpp"

#include <array>
#include <string>

#include "m_Do/m_Do_MemCard.h"
#include "m_Do/m_Do_MemCardRWmng.h"
#include "vesk/input/game_access.hpp"
#include "vesk/settings/settings.hpp"
#include "vesk/ui/document.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::autosave {
namespace {

const zuzuvavi::Log Log("vesk::autosave");

constexpr uint8_t kSpecialModeWolfCargo = 44;
constexpr int64_t kToastNanoseconds = 1'500'000'000;

enum Step : uint8_t { Idle = 0, Enter = 1, Loading = 2, Writing = 3, End = 4 };

struct Module {
  bool enabled = false;
  uint8_t step = Idle;
  int32_t lastWriteResult = 0;
  // Load attempts and game steps of the running autosave.
  int attempts = 0;
  int steps = 0;
  std::array<uint8_t, mDoMemCd_Ctrl_c::kSaveFileSize> buffer{};
};

Module s;

void give_up(const char* why) {
  Log.warn("Autosave given up: {}", why);
  s.step = Idle;
}

void noAutoSave() {}

void enterAutoSave() {
  const u32 status = g_mDoMemCd_control.getStatus(0);
  switch (status) {
    case mDoMemCd_Ctrl_c::STATUS_READY:
      if (s.attempts >= kMaxAttempts) {
        give_up("the save file could not be read");
        return;
      }
      ++s.attempts;
      g_mDoMemCd_control.load();
      s.step = Loading;
      break;
    case mDoMemCd_Ctrl_c::STATUS_BUSY_3:
    case mDoMemCd_Ctrl_c::STATUS_BUSY_4:
    case mDoMemCd_Ctrl_c::STATUS_BUSY_5:
    case mDoMemCd_Ctrl_c::STATUS_THREAD_BUSY:
      break;
    default:
      s.step = Idle;
      break;
  }
}

void autoSaving() {
  const s32 result = g_mDoMemCd_control.LoadSync(s.buffer.data(), mDoMemCd_Ctrl_c::kSaveFileSize, 0);
  if (result == mDoMemCd_Ctrl_c::SYNC_FAILED) {
    s.step = Enter;
  } else if (result == mDoMemCd_Ctrl_c::SYNC_DONE) {
    if (writeAutoSave()) {
      s.step = Writing;
    } else {
      // Nothing to write yet: load again, within the same bound as failed loads.
      s.step = Enter;
    }
  }
}

void waitingForWrite() {
  s.lastWriteResult = g_mDoMemCd_control.SaveSync();
  if (s.lastWriteResult == mDoMemCd_Ctrl_c::SYNC_DONE) {
    s.step = End;
  } else if (s.lastWriteResult == mDoMemCd_Ctrl_c::SYNC_FAILED) {
    s.step = Idle;
  }
}

void endAutoSave() {
  input::GameAccess& game = input::game();
  game.save_slot_written(game.save_slot());
  ui::push_toast(ui::Toast{"autosave", "", "", kToastNanoseconds, ""});
  s.step = Idle;
}

}  // namespace

uint8_t step() { return s.step; }

namespace internal {
void reset() { s = Module{}; }
}  // namespace internal

}  // namespace vesk::autosave

using vesk::autosave::s;

void toggleAutoSave(bool enabled) { s.enabled = enabled; }

bool canAutoSave() {
  vesk::input::GameAccess& game = vesk::input::game();
  if (!game.player_exists()) return false;
  if (game.player_special_mode() == vesk::autosave::kSpecialModeWolfCargo) return false;
  if (game.player_rides_canoe()) return false;
  if (!vesk::getSettings().game.autoSave.getValue()) return false;
  if (!s.enabled) return false;
  if (s.step != vesk::autosave::Idle) return false;
  const std::string stage = game.start_stage_name();
  return stage != "F_SP102" && stage != "F_SP112";
}

bool triggerAutoSave() {
  if (!canAutoSave()) {
    return false;
  }
  s.step = vesk::autosave::Enter;
  s.attempts = 0;
  s.steps = 0;
  return true;
}

void updateAutoSave() {
  using namespace vesk::autosave;
  if (s.step != Idle && ++s.steps > kMaxSteps) {
    give_up("the memory card did not answer in time");
    return;
  }
  switch (s.step) {
    case Idle:
      noAutoSave();
      break;
    case Enter:
      enterAutoSave();
      break;
    case Loading:
      autoSaving();
      break;
    case Writing:
      waitingForWrite();
      break;
    case End:
      endAutoSave();
      break;
    default:
      s.step = Idle;
      break;
  }
}

bool writeAutoSave() {
  vesk::input::GameAccess& game = vesk::input::game();
  std::optional<int> table = game.stage_save_table();
  if (!table.has_value()) {
    return false;
  }
  const int slot = game.save_slot();
  if (slot < 0 || slot > 2) {
    // A slot outside the file would write past the buffer.
    return false;
  }
  game.put_save(*table);
  game.memory_to_card(s.buffer.data(), slot);
  mDoMemCdRWm_SetCheckSumGameData(s.buffer.data(), static_cast<u8>(slot));
  g_mDoMemCd_control.save(s.buffer.data(), mDoMemCd_Ctrl_c::kSaveFileSize, 0);
  return true;
}
