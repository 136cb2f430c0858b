// The weapon kinds: each adds nothing to Weapon but its class name, which names its "Weapons" entry
// (the enemies' kind takes its entry name from the owner's record).
#include "combat/Weapon.h"

namespace kx {

class DesertEagle : public Weapon {};
class Magnum : public Weapon {};
class Remington : public Weapon {};
class AK47 : public Weapon {};
class Rpg : public Weapon {};
class EnemyWeapon : public Weapon {};

KX_REGISTER_CLASS(DesertEagle);
KX_REGISTER_CLASS(Magnum);
KX_REGISTER_CLASS(Remington);
KX_REGISTER_CLASS(AK47);
KX_REGISTER_CLASS(Rpg);
KX_REGISTER_CLASS(EnemyWeapon);

}  // namespace kx
