// The effect kinds: one record per kind (its key name, behaviour, sheet, cull group and whether its
// first call also runs its every-frame rules), and the behaviours themselves, one per kind.
#pragma once

constexpr int kEffectKinds = 139;

enum class EffectSheet {
  kEffect,            // sheet 36
  kEffect2,           // sheet 35, and its spawn search starts at row 20
  kEffect2WhenMtyp2,  // sheet 35 only with mtyp 2
  kEffect2WhenMtyp4,  // sheet 35 only with mtyp 4
};

// Where the centre may lie on screen before the effect is removed.
enum class CullGroup {
  kNever,
  kNeverUntilLaunched,  // never while act <= 0, then tight
  kNeverWhileRoot,      // never while mtyp <= 0, then tight with more room above
  kTight,
  kFallingSwords,
  kWide,
  kDefault,
};

struct EffectKind {
  const char* name;
  void (*behaviour)(int row);
  EffectSheet sheet;
  CullGroup cull;
  // Whether the call that sets the effect up (img -1) goes on to its every-frame rules.
  bool setup_runs_frame_rules;
};

extern const EffectKind kEffectKindTable[kEffectKinds];

// Sheet 35 or 36 for an effect of this kind and mtyp (any kind out of range: 36).
int effect_sheet(int kind, int mtyp);

// The behaviours, by family.
namespace effect {
// character 0's shot, arm pose, glide wings
void player_shot(int row);
void shot_ude(int row);
void wing(int row);
// area exit, entrance burst, area-start streaks
void goal(int row);
void start(int row);
void area_start(int row);
// treasure, chests, key, chest item, life-up, switch
void tres(int row);
void item(int row);
void takara(int row);
void key(int row);
void item_get(int row);
void red_blue(int row);
void item_hit(int row);
void life_up(int row);
// character 1's attacks, charge auras, dash shadow
void cobalt_fire(int row);
void sword_rain(int row);
void cobalt_charge(int row);
void cobalt_shoot(int row);
void zazi_player_shadow(int row);
void sword_charge(int row);
void sword_rain_upper(int row);
// ring-item skills, shield emblem, skill-set sparkles
void dia_skill(int row);
void divide_shot_skill(int row);
void ground_skill(int row);
void bound_skill(int row);
void skill_circle(int row);
void skill_torne(int row);
void guard(int row);
void set_skill(int row);
// attacks of bosses 0 and 1
void dia_missile(int row);
void dia_missile2(int row);
void klinsy_cloud_attack(int row);
void klinsy_wind_attack(int row);
void klinsy_bird(int row);
void klinsy_bird_attack(int row);
void al_shot0(int row);
void al_shot1(int row);
void al_perfect_freeze(int row);
void al_freeze(int row);
// attacks of bosses 2 and 3
void paperune_slash(int row);
void paperune_grand(int row);
void paperune_back_fire_shot(int row);
void blad_normal_shot(int row);
void blad_divide_shot(int row);
void blad_bound_shot(int row);
void blad_boom_shot(int row);
void paperune_shadow(int row);
// boss charge sparks, boss death sequence
void boss_charge(int row);
void boss_dead(int row);
// attacks of bosses 4 and 5
void ziri2_color_shot(int row);
void ziri_lance(int row);
void ziri_slow_shot(int row);
void ziri_win(int row);
void stoj_torne(int row);
void stoj_mini(int row);
void stoj_breathe(int row);
void stoj_oodama(int row);
void ziri_win_particle(int row);
void ziri_churro(int row);
void before_torne(int row);
void stoj_magic(int row);
// attacks of boss 6
void zerod_shot(int row);
void zerod_slash(int row);
void zerod_jump_slash(int row);
void zerod_air_shot(int row);
// character 0's last boss, and the figures of the final area
void zazi_rain_shot0(int row);
void zazi_rain_shot1(int row);
void zazi_direct_shot(int row);
void zazi_charge(int row);
void zazi_charge_shot(int row);
void zazi_option(int row);
void zazi2_back(int row);
void zazi_event_chara(int row);
void zazi_shadow(int row);
void zazi_rain_beam(int row);
void zerod_event(int row);
// attacks of the final boss of character 1, the summon
void enemy_apper(int row);
void liner_shot_particle(int row);
void comet_shot_particle(int row);
void vovov_liner_shot(int row);
void vovov_comet_shot(int row);
// stage-object shots
void yari_shot(int row);
void down_shot(int row);
void area0_book_shot(int row);
void water_shot(int row);
void fire(int row);
void wind(int row);
void drop_ice(int row);
void arrow(int row);
void boom(int row);
void straight_yari(int row);
void area03_koakuma_shot(int row);
void kakashi_shot(int row);
void skall(int row);
void mini_shot(int row);
void mini_shot_lead(int row);
void screw_shot(int row);
void snow_ball(int row);
void drop_ice_big(int row);
void area04_magic(int row);
void kani_shot(int row);
void bone_shot(int row);
void candle_shot(int row);
void monkey_shot(int row);
void area05_fire(int row);
void area05_drop_fire(int row);
void blue_bird_attack(int row);
// bursts, particles, dust
void particle00(int row);
void particle01(int row);
void player_damage(int row);
void ray(int row);
void smoke(int row);
void water_attack(int row);
void sub_space_land(int row);
void sub_space(int row);
void square(int row);
void suna_kemuri(int row);
void red_particle(int row);
void suna_kemuri_mini(int row);
void red_big_particle(int row);
void sub_space_block(int row);
void freeze_end(int row);
void sub_space_star(int row);
// hit effects, guard flash, screen flashes, search reticle
void enemy_serch(int row);
void ice(int row);
void whip(int row);
void white_out(int row);
void no_damage(int row);
void damage(int row);
void blocking(int row);
void red_out(int row);
void syega_damage(int row);
// weather and decor
void snow_drop(int row);
void cloud_bg(int row);
void area00_leaf(int row);
void rain(int row);
// front-end decorations
void title_particle(int row);
void new_effect(int row);
void mini_ray(int row);
}  // namespace effect
