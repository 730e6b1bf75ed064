/*
 * Holds the per-kind record of every effect and two lookups over it. The record's row position is
 * the kind number, so the trailing `// n` on each entry and the kind constants used elsewhere (120
 * for the fire blast, 121 for the sword rain and so on) must stay in step with it. `update_effect`
 * calls a row's `behaviour`, `range_of` reads its `cull` group, and `set_up_effect` reads its last
 * flag to decide whether a first call goes on to the every-frame rules. `init_effect_kind_names`
 * copies the names into a fixed text buffer. `effect_sheet` turns a kind's sheet choice, and for
 * some kinds its mtyp, into a sheet number.
 */
#include "effects/effect_kinds.h"

#include <cstring>

#include "effects/effects.h"

// The attacks of bosses 4 to 6 and of the final bosses only set up on their first call; the others
// go on to their every-frame rules in the same call.
const EffectKind kEffectKindTable[kEffectKinds] = {
    {"PlayerShotNum", effect::player_shot, EffectSheet::kEffect, CullGroup::kTight, true},  // 0
    {"TresEffectNum", effect::tres, EffectSheet::kEffect, CullGroup::kDefault, true},  // 1
    {"YariShotEffectNum", effect::yari_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 2
    {"DownShotEffectNum", effect::down_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 3
    {"Area0BookShotEffectNum", effect::area0_book_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 4
    {"WaterShotEffectNum", effect::water_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 5
    {"ShotUdeEffectNum", effect::shot_ude, EffectSheet::kEffect, CullGroup::kDefault, true},  // 6
    {"Particle00EffectNum", effect::particle00, EffectSheet::kEffect, CullGroup::kDefault, true},  // 7
    {"Particle01EffectNum", effect::particle01, EffectSheet::kEffect, CullGroup::kDefault, true},  // 8
    {"PlayerDamageEffectNum", effect::player_damage, EffectSheet::kEffect, CullGroup::kDefault, true},  // 9
    {"RayEffectNum", effect::ray, EffectSheet::kEffect, CullGroup::kDefault, true},  // 10
    {"ItemEffectNum", effect::item, EffectSheet::kEffect2, CullGroup::kNever, true},  // 11
    {"GoalEffect", effect::goal, EffectSheet::kEffect, CullGroup::kNever, true},  // 12
    {"TakaraEffectNum", effect::takara, EffectSheet::kEffect, CullGroup::kNever, true},  // 13
    {"KeyEffectNum", effect::key, EffectSheet::kEffect2, CullGroup::kNever, true},  // 14
    {"StartEffectNum", effect::start, EffectSheet::kEffect, CullGroup::kDefault, true},  // 15
    {"DiaMissileEffectNum", effect::dia_missile, EffectSheet::kEffect, CullGroup::kDefault, true},  // 16
    {"DiaMissile2EffectNum", effect::dia_missile2, EffectSheet::kEffect, CullGroup::kDefault, true},  // 17
    {"SmokeEffectNum", effect::smoke, EffectSheet::kEffect, CullGroup::kDefault, true},  // 18
    {"KlinsyCloudAttackEffectNum", effect::klinsy_cloud_attack, EffectSheet::kEffect, CullGroup::kDefault, true},  // 19
    {"KlinsyWindAttackEffectNum", effect::klinsy_wind_attack, EffectSheet::kEffect, CullGroup::kDefault, true},  // 20
    {"KlinsyBirdEffectNum", effect::klinsy_bird, EffectSheet::kEffect, CullGroup::kDefault, true},  // 21
    {"KlinsyBirdAttackEffectNum", effect::klinsy_bird_attack, EffectSheet::kEffect2, CullGroup::kDefault, true},  // 22
    {"DiaSkillEffectNum", effect::dia_skill, EffectSheet::kEffect, CullGroup::kDefault, true},  // 23
    {"EnemySerchEffectNum", effect::enemy_serch, EffectSheet::kEffect, CullGroup::kNever, true},  // 24
    {"FireEffectNum", effect::fire, EffectSheet::kEffect, CullGroup::kDefault, true},  // 25
    {"IceEffectNum", effect::ice, EffectSheet::kEffect, CullGroup::kDefault, true},  // 26
    {"WindEffectNum", effect::wind, EffectSheet::kEffect, CullGroup::kDefault, true},  // 27
    {"DropIceEffectNum", effect::drop_ice, EffectSheet::kEffect, CullGroup::kDefault, true},  // 28
    {"ItemGetEffectNum", effect::item_get, EffectSheet::kEffect, CullGroup::kDefault, true},  // 29
    {"RedBlueEffectNum", effect::red_blue, EffectSheet::kEffect, CullGroup::kNever, true},  // 30
    {"WhipEffectNum", effect::whip, EffectSheet::kEffect, CullGroup::kDefault, true},  // 31
    {"ArrowEffectNum", effect::arrow, EffectSheet::kEffect, CullGroup::kDefault, true},  // 32
    {"BoomEffectNum", effect::boom, EffectSheet::kEffect2, CullGroup::kDefault, true},  // 33
    {"AlShot0EffectNum", effect::al_shot0, EffectSheet::kEffect, CullGroup::kDefault, true},  // 34
    {"AlShot1EffectNum", effect::al_shot1, EffectSheet::kEffect2, CullGroup::kDefault, true},  // 35
    {"AlPerfectFreezeEffectNum", effect::al_perfect_freeze, EffectSheet::kEffect, CullGroup::kDefault, true},  // 36
    {"AlFreezeEffectNum", effect::al_freeze, EffectSheet::kEffect, CullGroup::kDefault, true},  // 37
    {"StraightYariEffectNum", effect::straight_yari, EffectSheet::kEffect, CullGroup::kDefault, true},  // 38
    {"Area03KoakumaShotEffectNum", effect::area03_koakuma_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 39
    {"KakashiShotEffectNum", effect::kakashi_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 40
    {"SkallEffectNum", effect::skall, EffectSheet::kEffect, CullGroup::kDefault, true},  // 41
    {"PaperuneSlashEffectNum", effect::paperune_slash, EffectSheet::kEffect2, CullGroup::kDefault, true},  // 42
    {"PaperuneGrandEffectNum", effect::paperune_grand, EffectSheet::kEffect, CullGroup::kDefault, true},  // 43
    {"PaperuneBackFireShotEffectNum", effect::paperune_back_fire_shot, EffectSheet::kEffect2, CullGroup::kDefault, true},  // 44
    {"BladNormalShotEffectNum", effect::blad_normal_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 45
    {"BladDivideShotEffectNum", effect::blad_divide_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 46
    {"BladBoundShotEffectNum", effect::blad_bound_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 47
    {"BladBoomShotEffectNum", effect::blad_boom_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 48
    {"DivideShotSkillEffectNum", effect::divide_shot_skill, EffectSheet::kEffect, CullGroup::kNeverWhileRoot, true},  // 49
    {"GroundSkillEffectNum", effect::ground_skill, EffectSheet::kEffect, CullGroup::kTight, true},  // 50
    {"BoundSkillEffectNum", effect::bound_skill, EffectSheet::kEffect, CullGroup::kTight, true},  // 51
    {"BossChargeEffectNum", effect::boss_charge, EffectSheet::kEffect, CullGroup::kDefault, true},  // 52
    {"AreaStartEffectNum", effect::area_start, EffectSheet::kEffect, CullGroup::kDefault, true},  // 53
    {"MiniShotEffectNum", effect::mini_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 54
    {"MiniShotLeadEffectNum", effect::mini_shot_lead, EffectSheet::kEffect, CullGroup::kDefault, true},  // 55
    {"ScrewShotEffectNum", effect::screw_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 56
    {"TitleParticleEffectNum", effect::title_particle, EffectSheet::kEffect, CullGroup::kDefault, true},  // 57
    {"SnowDropEffectNum", effect::snow_drop, EffectSheet::kEffect, CullGroup::kDefault, true},  // 58
    {"CloudBGEffectNum", effect::cloud_bg, EffectSheet::kEffect, CullGroup::kWide, true},  // 59
    {"WingEffectNum", effect::wing, EffectSheet::kEffect, CullGroup::kDefault, true},  // 60
    {"WaterAttackEffectNum", effect::water_attack, EffectSheet::kEffect, CullGroup::kDefault, true},  // 61
    {"SnowBallEffectNum", effect::snow_ball, EffectSheet::kEffect2, CullGroup::kDefault, true},  // 62
    {"DropIceBigEffectNum", effect::drop_ice_big, EffectSheet::kEffect, CullGroup::kDefault, true},  // 63
    {"SubSpaceLandEffectNum", effect::sub_space_land, EffectSheet::kEffect, CullGroup::kDefault, true},  // 64
    {"SubSpaceEffectNum", effect::sub_space, EffectSheet::kEffect, CullGroup::kDefault, true},  // 65
    {"WhiteOutEffectNum", effect::white_out, EffectSheet::kEffect, CullGroup::kDefault, true},  // 66
    {"Area04MagicEffectNum", effect::area04_magic, EffectSheet::kEffect, CullGroup::kDefault, true},  // 67
    {"KaniShotEffectNum", effect::kani_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 68
    {"BoneShotEffectNum", effect::bone_shot, EffectSheet::kEffect2, CullGroup::kDefault, true},  // 69
    {"CandleShotEffectNum", effect::candle_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 70
    {"Ziri2ColorShotEffect", effect::ziri2_color_shot, EffectSheet::kEffect2, CullGroup::kDefault, false},  // 71
    {"ZiriLanceEffect", effect::ziri_lance, EffectSheet::kEffect2, CullGroup::kDefault, false},  // 72
    {"ZiriSlowShotEffect", effect::ziri_slow_shot, EffectSheet::kEffect, CullGroup::kDefault, false},  // 73
    {"ZiriWinEffect", effect::ziri_win, EffectSheet::kEffect, CullGroup::kNever, false},  // 74
    {"StojTorneEffect", effect::stoj_torne, EffectSheet::kEffect, CullGroup::kDefault, false},  // 75
    {"StojMiniEffect", effect::stoj_mini, EffectSheet::kEffect2, CullGroup::kDefault, false},  // 76
    {"StojBreatheEffect", effect::stoj_breathe, EffectSheet::kEffect2WhenMtyp2, CullGroup::kDefault, false},  // 77
    {"StojOodamaEffect", effect::stoj_oodama, EffectSheet::kEffect, CullGroup::kDefault, false},  // 78
    {"ZaziRainShot0EffectNum", effect::zazi_rain_shot0, EffectSheet::kEffect, CullGroup::kDefault, false},  // 79
    {"ZaziRainShot1EffectNum", effect::zazi_rain_shot1, EffectSheet::kEffect, CullGroup::kDefault, false},  // 80
    {"ZaziDirectShotEffectNum", effect::zazi_direct_shot, EffectSheet::kEffect, CullGroup::kDefault, false},  // 81
    {"ZaziChargeEffectNum", effect::zazi_charge, EffectSheet::kEffect, CullGroup::kDefault, false},  // 82
    {"ZaziChargeShotEffectNum", effect::zazi_charge_shot, EffectSheet::kEffect, CullGroup::kDefault, false},  // 83
    {"ZaziOptionEffectNum", effect::zazi_option, EffectSheet::kEffect, CullGroup::kDefault, false},  // 84
    {"Zazi2BackEffectNum", effect::zazi2_back, EffectSheet::kEffect, CullGroup::kDefault, false},  // 85
    {"MonkeyShotEffectNum", effect::monkey_shot, EffectSheet::kEffect, CullGroup::kDefault, true},  // 86
    {"NoDamageEffectNum", effect::no_damage, EffectSheet::kEffect, CullGroup::kDefault, true},  // 87
    {"SquareEffectNum", effect::square, EffectSheet::kEffect, CullGroup::kDefault, true},  // 88
    {"SunaKemuriEffectNum", effect::suna_kemuri, EffectSheet::kEffect, CullGroup::kDefault, true},  // 89
    {"RedParticleEffectNum", effect::red_particle, EffectSheet::kEffect, CullGroup::kDefault, true},  // 90
    {"ZaziEventCharaEffectNum", effect::zazi_event_chara, EffectSheet::kEffect, CullGroup::kDefault, false},  // 91
    {"BossDeadEffectNum", effect::boss_dead, EffectSheet::kEffect, CullGroup::kDefault, true},  // 92
    {"ZerodShotEffectNum", effect::zerod_shot, EffectSheet::kEffect2, CullGroup::kDefault, false},  // 93
    {"ZerodSlashEffectNum", effect::zerod_slash, EffectSheet::kEffect, CullGroup::kDefault, false},  // 94
    {"ZerodJumpSlashEffectNum", effect::zerod_jump_slash, EffectSheet::kEffect2, CullGroup::kDefault, false},  // 95
    {"ZerodAirShotEffectNum", effect::zerod_air_shot, EffectSheet::kEffect2, CullGroup::kDefault, false},  // 96
    {"PaperuneShadowEffectNum", effect::paperune_shadow, EffectSheet::kEffect, CullGroup::kDefault, true},  // 97
    {"DamageEffectNum", effect::damage, EffectSheet::kEffect, CullGroup::kDefault, true},  // 98
    {"ZiriWinParticleEffectNum", effect::ziri_win_particle, EffectSheet::kEffect, CullGroup::kDefault, false},  // 99
    {"ZiriChurroEffectNum", effect::ziri_churro, EffectSheet::kEffect, CullGroup::kDefault, false},  // 100
    {"Area05FireEffectNum", effect::area05_fire, EffectSheet::kEffect, CullGroup::kNever, true},  // 101
    {"Area05DropFireEffectNum", effect::area05_drop_fire, EffectSheet::kEffect, CullGroup::kDefault, true},  // 102
    {"BlueBirdAttackEffectNum", effect::blue_bird_attack, EffectSheet::kEffect2, CullGroup::kDefault, true},  // 103
    {"EnemyApperEffectNum", effect::enemy_apper, EffectSheet::kEffect, CullGroup::kDefault, false},  // 104
    {"SkillCircleEffectNum", effect::skill_circle, EffectSheet::kEffect, CullGroup::kNeverUntilLaunched, true},  // 105
    {"SkillTorneEffectNum", effect::skill_torne, EffectSheet::kEffect, CullGroup::kTight, true},  // 106
    {"BeforeTorneEffectNum", effect::before_torne, EffectSheet::kEffect, CullGroup::kTight, false},  // 107
    {"GuardEffectNum", effect::guard, EffectSheet::kEffect, CullGroup::kDefault, true},  // 108
    {"Area00LeafEffectNum", effect::area00_leaf, EffectSheet::kEffect, CullGroup::kDefault, true},  // 109
    {"BlockingEffectNum", effect::blocking, EffectSheet::kEffect2WhenMtyp4, CullGroup::kDefault, true},  // 110
    {"StojMagicEffectNum", effect::stoj_magic, EffectSheet::kEffect2, CullGroup::kDefault, false},  // 111
    {"SunaKemuriMiniEffectNum", effect::suna_kemuri_mini, EffectSheet::kEffect2, CullGroup::kDefault, true},  // 112
    {"LinerShotParticleEffectNum", effect::liner_shot_particle, EffectSheet::kEffect, CullGroup::kDefault, false},  // 113
    {"CometShotParticleEffectNum", effect::comet_shot_particle, EffectSheet::kEffect, CullGroup::kDefault, false},  // 114
    {"RedOutEffectNum", effect::red_out, EffectSheet::kEffect, CullGroup::kDefault, true},  // 115
    {"RedBigParticle", effect::red_big_particle, EffectSheet::kEffect, CullGroup::kDefault, true},  // 116
    {"ZaziShadowEffectNum", effect::zazi_shadow, EffectSheet::kEffect, CullGroup::kDefault, false},  // 117
    {"ZaziRainBeamEffectNum", effect::zazi_rain_beam, EffectSheet::kEffect, CullGroup::kDefault, false},  // 118
    {"RainEffectNum", effect::rain, EffectSheet::kEffect, CullGroup::kNeverWhileRoot, true},  // 119
    {"CobaltFireEffectNum", effect::cobalt_fire, EffectSheet::kEffect, CullGroup::kTight, true},  // 120
    {"SwordRainEffectNum", effect::sword_rain, EffectSheet::kEffect, CullGroup::kFallingSwords, true},  // 121
    {"SubSpaceBlockEffectNum", effect::sub_space_block, EffectSheet::kEffect, CullGroup::kDefault, true},  // 122
    {"CobaltChargeEffectNum", effect::cobalt_charge, EffectSheet::kEffect, CullGroup::kDefault, true},  // 123
    {"CobaltShootEffectNum", effect::cobalt_shoot, EffectSheet::kEffect2, CullGroup::kDefault, true},  // 124
    {"ZaziPlayerShadowEffectNum", effect::zazi_player_shadow, EffectSheet::kEffect, CullGroup::kDefault, true},  // 125
    {"SwordChargeEffectNum", effect::sword_charge, EffectSheet::kEffect, CullGroup::kDefault, true},  // 126
    {"ZerodEventEffectNum", effect::zerod_event, EffectSheet::kEffect, CullGroup::kDefault, false},  // 127
    {"FreezeEndEffectNum", effect::freeze_end, EffectSheet::kEffect, CullGroup::kDefault, true},  // 128
    {"SwordRainUpperEffectNum", effect::sword_rain_upper, EffectSheet::kEffect, CullGroup::kDefault, true},  // 129
    {"VovovLinerShotEffectNum", effect::vovov_liner_shot, EffectSheet::kEffect, CullGroup::kDefault, false},  // 130
    {"VovovCometShotEffectNum", effect::vovov_comet_shot, EffectSheet::kEffect, CullGroup::kDefault, false},  // 131
    {"SubSpaceStarEffectNum", effect::sub_space_star, EffectSheet::kEffect, CullGroup::kDefault, true},  // 132
    {"ItemHitEffectNum", effect::item_hit, EffectSheet::kEffect, CullGroup::kNever, true},  // 133
    {"SyegaDamageEffectNum", effect::syega_damage, EffectSheet::kEffect, CullGroup::kDefault, true},  // 134
    {"NewEffectNum", effect::new_effect, EffectSheet::kEffect, CullGroup::kDefault, true},  // 135
    {"MiniRayNum", effect::mini_ray, EffectSheet::kEffect, CullGroup::kDefault, true},  // 136
    {"LifeUpEffectNum", effect::life_up, EffectSheet::kEffect, CullGroup::kDefault, true},  // 137
    {"SetSKillEffect", effect::set_skill, EffectSheet::kEffect, CullGroup::kDefault, false},  // 138
};

// 256 rows of 256 chars. As a global it starts zero-filled, so any row or byte never written below
// reads as an empty, terminated string.
char g_effect_kind_names[256][256];

// Rows 0-138 take the keys, rows 139-146 empty strings; the rest stay zero.
void init_effect_kind_names() {
  // Counts in step with the table, so name row n receives the name of kind n.
  int row = 0;
  // Walks the table in order; the loop runs once per entry, kEffectKinds times.
  for (const EffectKind& kind : kEffectKindTable) {
    // Copies at most 255 chars and never touches the last byte, which stays zero from static
    // initialisation. Every row therefore stays terminated even if a name reached 255 chars. A
    // shorter name is padded with zeros to that limit, so nothing left from an earlier call
    // survives.
    std::strncpy(g_effect_kind_names[row], kind.name, sizeof g_effect_kind_names[row] - 1);
    // Advanced after the copy, so when the loop ends `row` equals the table's length, which is
    // where the clearing loop below starts.
    row += 1;
  }
  // Blanks rows from the end of the table up to row 146 by writing only their first byte. With 139
  // kinds that is rows 139 to 146. If the table ever held 147 or more kinds, this loop would do
  // nothing. Rows 147 to 255 are never written and keep their zero fill.
  for (; row < 147; ++row) g_effect_kind_names[row][0] = '\0';
}

// Returns 36 unless the kind's record picks the other sheet. Kind 77 (sheet kEffect2WhenMtyp2)
// gives 35 with mtyp 2 and 36 with mtyp 0. Kind 110 (kEffect2WhenMtyp4) gives 35 only with mtyp 4.
// Kind 124 (kEffect2) gives 35 whatever its mtyp.
int effect_sheet(int kind, int mtyp) {
  // Sheet number returned for plain kEffect kinds and as the fallback.
  constexpr int kEffectSheet = 36;
  // Sheet number returned for kEffect2 kinds and for the mtyp-dependent kinds when their mtyp
  // matches.
  constexpr int kEffect2Sheet = 35;
  // A negative or too-large kind would index past the table, so it gets the default sheet rather
  // than a lookup.
  if (kind < 0 || kind >= kEffectKinds) return kEffectSheet;
  // The switch names each EffectSheet value and has no default. With switch warnings enabled, the
  // compiler can then flag a new enumerator that has no case here.
  switch (kEffectKindTable[kind].sheet) {
    // Chosen whatever the mtyp is.
    case EffectSheet::kEffect2: return kEffect2Sheet;
    // Only mtyp 2 moves to the second sheet; every other mtyp of the kind stays on 36.
    case EffectSheet::kEffect2WhenMtyp2: return mtyp == 2 ? kEffect2Sheet : kEffectSheet;
    // The same rule as the line above, keyed on mtyp 4 instead of 2.
    case EffectSheet::kEffect2WhenMtyp4: return mtyp == 4 ? kEffect2Sheet : kEffectSheet;
    // Breaks out to the shared fallback return instead of returning directly, so the plain case
    // and any unlisted value end in the same place.
    case EffectSheet::kEffect: break;
  }
  // Reached for kEffect, and for any value stored in `sheet` that matches no case above. Because
  // of this, the function returns a sheet number on every path.
  return kEffectSheet;
}
