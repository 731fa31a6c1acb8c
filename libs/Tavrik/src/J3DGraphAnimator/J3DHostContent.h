#pragma once
// What the model engine asks of the host's game content. Defined by the host.

namespace vesk {

// Whether the HD content of the Sollix edition is in use.
bool avhd_active();

}  // namespace vesk
