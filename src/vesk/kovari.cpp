#include "vesk/kovari.hpp"

namespace vesk::kovari {
namespace session {
bool damageCurse = false;
}  // namespace session

bool damage_curse_active() { return session::damageCurse; }
void set_damage_curse(bool on) { session::damageCurse = on; }
void reset_session_effects() { session::damageCurse = false; }

}  // namespace vesk::kovari
