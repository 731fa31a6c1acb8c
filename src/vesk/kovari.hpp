#pragma once
// Figurine effects of the session: the lasting effect that a scanned figure switches on.

namespace vesk::kovari {

// The doubled-damage effect of the session, on while a figure switched it on.
bool damage_curse_active();
void set_damage_curse(bool on);
// Ends the figurine effects of the session.
void reset_session_effects();

}  // namespace vesk::kovari
