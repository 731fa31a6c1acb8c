#include "vesk/modes/camera_commands.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "JMath/JMATrigonometric.h"
#include "Morvex/SComponent/c_math.h"
#include "d/d_camera.h"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/modes/command_parse.hpp"

namespace vesk {
namespace {

using command_detail::parse_actor_arg;
using command_detail::parse_float;
using command_detail::parse_int;

struct CameraFly {
  bool active = false;
  cXyz fromEye{0.0f, 0.0f, 0.0f};
  cXyz fromCenter{0.0f, 0.0f, 0.0f};
  cXyz toEye{0.0f, 0.0f, 0.0f};
  cXyz toCenter{0.0f, 0.0f, 0.0f};
  float duration = 0.0f;
  float elapsed = 0.0f;
};

CameraFly s_cameraFly;

dCamera_c* getCamera() { return dCam_getBody(); }

float smoothstep(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

cXyz anglesToDir(int16_t h, int16_t v) {
  const JMath::TSinCosTable& t = JMath::sincosTable_;
  return cXyz(t.sinShort(h) * t.cosShort(v), t.sinShort(v), t.cosShort(h) * t.cosShort(v));
}

void cameraToAngles(const dCamera_c& camera, int16_t* h, int16_t* v) {
  const cXyz& eye = camera.Eye();
  const cXyz& center = camera.Center();
  const float dx = center.x - eye.x, dy = center.y - eye.y, dz = center.z - eye.z;
  *h = cM_atan2s(dx, dz);
  *v = cM_atan2s(dy, std::sqrt(dx * dx + dz * dz));
}

cXyz lerp(const cXyz& from, const cXyz& to, float s) {
  return cXyz(from.x + (to.x - from.x) * s, from.y + (to.y - from.y) * s, from.z + (to.z - from.z) * s);
}

cXyz ahead(const cXyz& eye, int16_t h, int16_t v) {
  const cXyz dir = anglesToDir(h, v);
  return cXyz(eye.x + 100.0f * dir.x, eye.y + 100.0f * dir.y, eye.z + 100.0f * dir.z);
}

void hold(const cXyz& eye, const cXyz& center) {
  s_cameraFly.active = true;
  s_cameraFly.duration = 0.0f;
  s_cameraFly.fromEye = s_cameraFly.toEye = eye;
  s_cameraFly.fromCenter = s_cameraFly.toCenter = center;
}

// Optional h and v tokens at `index` and `index + 1`; false after printing the error.
bool read_angles(const std::vector<std::string>& a, size_t index, int16_t* h, int16_t* v, const CommandPrint& print) {
  if (a.size() > index) {
    std::optional<long> value = parse_int(a[index]);
    if (!value) {
      print("Error: invalid h_angle");
      return false;
    }
    *h = static_cast<int16_t>(*value);
  }
  if (a.size() > index + 1) {
    std::optional<long> value = parse_int(a[index + 1]);
    if (!value) {
      print("Error: invalid v_angle");
      return false;
    }
    *v = static_cast<int16_t>(*value);
  }
  return true;
}

void camera_tp(const std::vector<std::string>& a, CommandState& state, const CommandPrint& print, dCamera_c& camera) {
  if (a.size() <= 2 || (a[2][0] != '@' && a.size() < 5)) {
    print("Usage: camera tp <x> <y> <z> [h_angle] [v_angle]  |  camera tp @<ref>");
    return;
  }
  if (a[2][0] == '@') {
    std::optional<CommandActor> actor = parse_actor_arg(a[2], state, print);
    if (!actor) return;
    const cXyz dir = anglesToDir(actor->angleY, 0);
    const cXyz& p = actor->pos;
    hold(cXyz(p.x - 100.0f * dir.x, p.y - 100.0f * dir.y + 50.0f, p.z - 100.0f * dir.z), p);
    print(fmt::format("Camera moved to actor {}", actor->procId));
    return;
  }
  auto x = parse_float(a[2]), y = parse_float(a[3]), z = parse_float(a[4]);
  if (!x || !y || !z) {
    print("Error: invalid coordinates");
    return;
  }
  int16_t h = 0, v = 0;
  cameraToAngles(camera, &h, &v);
  if (!read_angles(a, 5, &h, &v, print)) return;
  const cXyz eye(*x, *y, *z);
  hold(eye, ahead(eye, h, v));
  print(fmt::format("Camera teleported to ({:.2f}, {:.2f}, {:.2f})", *x, *y, *z));
}

void camera_fly(const std::vector<std::string>& a, CommandState& state, const CommandPrint& print,
                dCamera_c& camera) {
  static const char* kUsage = "Usage: camera fly <time> <x> <y> <z> [h_angle] [v_angle]  |  camera fly <time> @<ref>";
  if (a.size() < 4) {
    print(kUsage);
    return;
  }
  std::optional<float> t = parse_float(a[2]);
  if (!t || !(*t > 0.0f)) {
    print("Error: invalid time");
    return;
  }
  cXyz target(0.0f, 0.0f, 0.0f);
  int16_t h = 0, v = 0;
  if (a[3][0] == '@') {
    std::optional<CommandActor> actor = parse_actor_arg(a[3], state, print);
    if (!actor) return;
    target = actor->pos;
    h = actor->angleY;
  } else {
    if (a.size() < 6) {
      print(kUsage);
      return;
    }
    auto x = parse_float(a[3]), y = parse_float(a[4]), z = parse_float(a[5]);
    if (!x || !y || !z) {
      print("Error: invalid coordinates");
      return;
    }
    cameraToAngles(camera, &h, &v);
    if (!read_angles(a, 6, &h, &v, print)) return;
    target = cXyz(*x, *y, *z);
  }
  s_cameraFly.active = true;
  s_cameraFly.fromEye = camera.Eye();
  s_cameraFly.fromCenter = camera.Center();
  s_cameraFly.toEye = target;
  s_cameraFly.toCenter = ahead(target, h, v);
  s_cameraFly.duration = *t;
  s_cameraFly.elapsed = 0.0f;
  print(fmt::format("Camera flying to ({:.2f}, {:.2f}, {:.2f}) over {:.1f}s", target.x, target.y, target.z, *t));
}

}  // namespace

bool isCameraDetached() { return s_cameraFly.active; }

void processCameraCommands() {
  if (!s_cameraFly.active) return;
  dCamera_c* camera = getCamera();
  if (camera == nullptr) {
    s_cameraFly.active = false;
    return;
  }
  cXyz eye = s_cameraFly.toEye;
  cXyz center = s_cameraFly.toCenter;
  if (s_cameraFly.duration > 0.0f) {
    s_cameraFly.elapsed += game_clock::kStepSeconds;
    const float s = smoothstep(s_cameraFly.elapsed / s_cameraFly.duration);
    eye = lerp(s_cameraFly.fromEye, s_cameraFly.toEye, s);
    center = lerp(s_cameraFly.fromCenter, s_cameraFly.toCenter, s);
    if (s_cameraFly.elapsed >= s_cameraFly.duration) {
      eye = s_cameraFly.toEye;
      center = s_cameraFly.toCenter;
      s_cameraFly.fromEye = s_cameraFly.toEye;
      s_cameraFly.fromCenter = s_cameraFly.toCenter;
      s_cameraFly.duration = 0.0f;
    }
  }
  camera->Reset(center, eye);
  // The debug fly camera starts again from here when it next runs.
  camera->mFlyActive = 0;
}

void runCameraCommand(const std::vector<std::string>& a, CommandState& state, const CommandPrint& print) {
  const std::string sub = a.size() >= 2 ? a[1] : std::string();
  if (sub == "attach") {
    s_cameraFly.active = false;
    print("Camera attached");
    return;
  }
  dCamera_c* camera = getCamera();
  if (camera == nullptr) {
    print("Error: camera not available");
    return;
  }
  if (sub == "detach") {
    hold(camera->Eye(), camera->Center());
    print("Camera detached");
  } else if (sub == "tp") {
    camera_tp(a, state, print, *camera);
  } else if (sub == "pos") {
    int16_t h = 0, v = 0;
    cameraToAngles(*camera, &h, &v);
    const cXyz& eye = camera->Eye();
    print(fmt::format("Camera: ({:.2f}, {:.2f}, {:.2f}) h={} v={}", eye.x, eye.y, eye.z, h, v));
  } else if (sub == "fly") {
    camera_fly(a, state, print, *camera);
  } else {
    print("Usage: camera detach | attach | tp ... | fly ... | pos");
  }
}

namespace camera_commands::internal {
void reset() { s_cameraFly = CameraFly{}; }
}  // namespace camera_commands::internal

}  // namespace vesk
