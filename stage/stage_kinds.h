// The effect kinds that stage play spawns, tests or removes.
#pragma once

#include "objects/objects.h"  // the object classes

// Effect kinds.
constexpr int kParticle00Effect = 7;
// Values are spread out rather than consecutive, so each kind needs a number not used by any
// other. kSetSkillEffect (138), used by the ring sparkle, is defined in the drawing file instead.
constexpr int kParticle01Effect = 8;
constexpr int kBurstEffect = 9;
constexpr int kGoalEffect = 12;
constexpr int kTakaraEffect = 13;
constexpr int kStartEffect = 15;
constexpr int kEnemySearchEffect = 24;
constexpr int kRedBlueEffect = 30;
constexpr int kAreaStartEffect = 53;
constexpr int kSubSpaceEffect = 65;
constexpr int kWhiteOutEffect = 66;
constexpr int kFinalBackdropEffect = 85;
constexpr int kEventFigureEffect = 91;
constexpr int kBoss4PropEffect = 100;
constexpr int kGuardEffect = 108;
constexpr int kRedOutEffect = 115;
constexpr int kRedBigParticle = 116;
constexpr int kCobaltChargeEffect = 123;
constexpr int kPlayerShadowEffect = 125;
constexpr int kSwordChargeEffect = 126;
constexpr int kFreezeEndEffect = 128;
constexpr int kSubSpaceStarEffect = 132;
constexpr int kItemHitEffect = 133;
