// The opening's timeline through the real main loop: layer counters, particles, rays and the two
// flash effects at their frames, the natural end and the skip.
#include "front_end_run.h"
#include "resources/sprite_tables.h"

namespace {

constexpr int kParticle = 57;
constexpr int kRay = 136;
constexpr int kWhiteOut = 66;

int& E = g_opening_layers[kLayerEmblem];
int& P = g_opening_layers[kLayerPicture];
int& R = g_opening_layers[kLayerStrips];
int& G = g_opening_layers[kLayerGallery];

class OpeningRun : public FrontEndRun {
 public:
  OpeningRun() {
    write_music(0, 2.0);
    write_music(1);
    start_in(kSceneOpening);
  }
  // Passes until the frame T has run.
  void run_through(int T) {
    ASSERT_LT(g_opening_frame, T + 1);
    step(T + 1 - g_opening_frame);
  }
  static int rays_of_group(int group) {
    int n = 0;
    for (const GameObject& o : g_objects) n += o.life > 0 && o.type == kEffectClass && o.kind == kRay && o.mtyp == group;
    return n;
  }
};

TEST(Opening, TimelineOfLayersAndEffects) {
  OpeningRun run;
  g_opening_layers[0] = g_opening_layers[1] = 5;  // left over from an earlier visit
  run.run_through(0);
  EXPECT_EQ(E, 0);
  EXPECT_EQ(P, 0);
  EXPECT_TRUE(FrontEndRun::music_playing(0));

  // Particles every 30 frames while the emblem is up.
  run.run_through(28);
  EXPECT_EQ(FrontEndRun::live_effects(kParticle), 0);
  run.run_through(29);
  EXPECT_EQ(FrontEndRun::live_effects(kParticle), 1);
  run.run_through(59);
  EXPECT_EQ(FrontEndRun::live_effects(kParticle), 2);

  // The story pictures enter from frame 780 and leave from 1650.
  run.run_through(779);
  EXPECT_EQ(G, 0);
  run.run_through(780);
  EXPECT_EQ(G, 1);
  run.run_through(1650);
  EXPECT_EQ(G, 100000);
  EXPECT_EQ(E, 1);
  const int particles = FrontEndRun::live_effects(kParticle);
  run.run_through(1769);
  EXPECT_LE(FrontEndRun::live_effects(kParticle), particles) << "no more particles once the emblem is held";
  run.run_through(1799);
  EXPECT_EQ(FrontEndRun::live_effects(kWhiteOut), 0);
  run.run_through(1800);
  EXPECT_EQ(FrontEndRun::live_effects(kWhiteOut), 1);

  // The flash holds the emblem's counter at its frames; it then fades out and is gone for good.
  run.run_through(1869);
  EXPECT_EQ(E, 1869);
  run.run_through(1878);
  EXPECT_EQ(E, 1869);
  run.run_through(1879);
  EXPECT_EQ(E, 100000);
  run.run_through(2000);
  EXPECT_EQ(E, 100000);

  // The large picture counts from 2160 and closes from 3000.
  run.run_through(2160);
  EXPECT_EQ(P, 1);
  run.run_through(3000);
  EXPECT_EQ(P, 100000);

  // The strips count from 3180; the rays come at their 100th and 116th frame.
  run.run_through(3180);
  EXPECT_EQ(R, 1);
  EXPECT_EQ(g_opening_strip_x[0], 0);
  EXPECT_EQ(g_opening_strip_x[1], -304);
  run.run_through(3279);
  EXPECT_EQ(FrontEndRun::live_effects(kRay), 0);
  run.run_through(3280);
  EXPECT_EQ(FrontEndRun::live_effects(kRay), 24);
  run.run_through(3296);
  EXPECT_EQ(FrontEndRun::live_effects(kRay), 48);
  run.run_through(3300);
  EXPECT_EQ(g_opening_strip_x[0], -40) << "one pixel left every third frame";
  EXPECT_EQ(g_opening_strip_x[1], -304 + 30) << "one pixel right every fourth frame";
  EXPECT_EQ(g_opening_strip_x[2], 450 + 30);

  // Held at the start of its closing while caption 9 shows, then closing: the rays go group by group.
  run.run_through(3809);
  EXPECT_EQ(R, 3809 - 3179);
  run.run_through(4079);
  EXPECT_EQ(R, 100000);
  run.run_through(4080);
  EXPECT_EQ(R, 100001);
  run.run_through(4094);
  EXPECT_GT(OpeningRun::rays_of_group(0) + OpeningRun::rays_of_group(1), 0);
  run.run_through(4097);
  EXPECT_EQ(OpeningRun::rays_of_group(0), 0);
  run.run_through(4127);
  EXPECT_EQ(FrontEndRun::live_effects(kRay), 0);

  run.run_through(4588);
  EXPECT_EQ(g_front_end_scene, kSceneOpening);
  run.step();
  EXPECT_EQ(g_front_end_scene, kSceneTitle);
  EXPECT_EQ(g_opening_frame, 0);
  EXPECT_EQ(g_scene_frame, 1);
}

TEST(Opening, APressSkipsToTheTitleFromTheEleventhFrame) {
  struct Case {
    int key;
    int read_at;  // the opening frame that sees the press
    bool skips;
  };
  const Case cases[] = {{scan::kZ, 9, false}, {scan::kZ, 10, true},      {scan::kX, 40, true},
                        {scan::kSpace, 40, true}, {scan::kC, 40, false}, {scan::kV, 40, false}};
  for (const Case& c : cases) {
    OpeningRun run;
    run.step(c.read_at - 1);
    run.press({c.key});
    EXPECT_EQ(g_front_end_scene, c.skips ? kSceneTitle : kSceneOpening) << c.key << " at " << c.read_at;
    EXPECT_TRUE(FrontEndRun::music_playing(0)) << "the skip leaves the music alone";
    if (!c.skips) continue;
    EXPECT_EQ(g_opening_frame, 0);
    EXPECT_EQ(g_scene_frame, 1);
    EXPECT_EQ(FrontEndRun::live_rows(), 0) << "the particles are cleared away";
    run.step();
    EXPECT_FALSE(FrontEndRun::music_playing(0));
    EXPECT_TRUE(FrontEndRun::music_playing(1));
  }
}

}  // namespace

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

uint32_t shown(int x, int y) { return HeadlessPresentedFrame()[y * kScreenWidth + x]; }

TEST(Opening, CaptionsAreCentredByTheWidthOfTheCurrentLanguageAndStripsShowLanguageZero) {
  OpeningRun run;
  g_language = 1;
  // Caption 1 exists only in language 0 (30 px wide there); language 1's record says 60 px.
  set_sprite_handle(0, 0, 48, 0, solid_picture("caption.tga", 30, 10, kRed));
  *sprite_frame_slot(0, 0, 48, 0) = {0, 0, 0, 0, 30, 10};
  set_sprite_handle(1, 0, 48, 0, -1);
  *sprite_frame_slot(1, 0, 48, 0) = {0, 0, 0, 0, 60, 10};
  run.run_through(100);
  // x = 200 - 60 / 6 (language 0's width would give 195).
  EXPECT_EQ(shown(3 * (13 + 190), 3 * 180), kRed);
  EXPECT_NE(shown(3 * (13 + 190) - 1, 3 * 180), kRed);

  // The strips' middle picture in both languages: language 0's is drawn.
  set_sprite_handle(0, 0, 17, 8, solid_picture("strip0.tga", 40, 20, kRed));
  set_sprite_handle(1, 0, 17, 8, solid_picture("strip1.tga", 40, 20, kBlue));
  g_opening_frame = 3300;
  E = 100000;
  P = 100200;
  R = 200;
  G = 100100;
  g_opening_strip_x[0] = 500;
  run.step();
  EXPECT_EQ(shown(500, 48), kRed);
  EXPECT_EQ(shown(539, 67), kRed);
  EXPECT_NE(shown(540, 67), kRed);
}

}  // namespace
