#pragma once
// The on-screen touch controls as the pad read sees them.

namespace vesk::ui {

// Publishes the touch controls' virtual buttons and sticks before the engine pad read; nothing while no
// touch-control document is shown.
void sync_virtual_input();

}  // namespace vesk::ui
