#include "vesk/ui/document.hpp"

#include <utility>

namespace vesk::ui {
namespace {
std::deque<Toast> sToasts;
}  // namespace

// No modal document exists before the document stack is up.
bool any_document_visible() { return false; }

void push_toast(Toast toast) { sToasts.push_back(std::move(toast)); }

std::deque<Toast>& get_toasts() { return sToasts; }

}  // namespace vesk::ui
