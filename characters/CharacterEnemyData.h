#pragma once
// A soldier's reach, bound from its kind's entry of the shared-data section "CharactersAIData".
#include "platform/Fields.h"

namespace kx {

struct CharacterEnemyData {
    float homeRadius = 50.0f;          // metres: the soldier reacts to the hero within this distance
    float attackRadius = 10.0f;        // metres, horizontal: it stops and shoots within this
    float sourceAttackRadius = 10.0f;  // the configured attack radius; each ground probe rebuilds
                                       // attackRadius from it (three times it at an edge)
};
KX_FIELDS(CharacterEnemyData, homeRadius, attackRadius, sourceAttackRadius);

}  // namespace kx
