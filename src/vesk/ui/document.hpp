#pragma once
// The frontend's document stack and its notification queue, as the rest of the host sees them.
#include <cstdint>
#include <deque>
#include <string>

namespace vesk::ui {

// A notification, shown one at a time by the overlay.
struct Toast {
  std::string kind;
  std::string title;
  std::string body;
  int64_t duration = 0;  // nanoseconds
  std::string mod_id;
};

// True while a modal document is visible and not closing.
bool any_document_visible();
void push_toast(Toast toast);
// Read and popped by the overlay.
std::deque<Toast>& get_toasts();

}  // namespace vesk::ui
