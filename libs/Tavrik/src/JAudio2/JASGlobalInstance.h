#pragma once
// A singleton that registers itself on construction; users accept a missing instance.
template <typename T>
class JASGlobalInstance {
 public:
  explicit JASGlobalInstance(bool set = true) {
    if (set) {
      sInstance = static_cast<T*>(this);
    }
  }
  ~JASGlobalInstance() {
    if (sInstance == static_cast<T*>(this)) {
      sInstance = nullptr;
    }
  }
  static T* getInstance() { return sInstance; }

  static inline T* sInstance = nullptr;
};
