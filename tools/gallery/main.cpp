// korvane-gallery TREE OUTDIR
//
// Renders every particle system and armature of the asset tree at a few moments, placed as the game
// places them on the background they play over, and the nine-slice pictures at the sizes and insets the
// game uses, and the toolkit's widgets in their states, into captioned PNG strips under OUTDIR for review (`ninja -C
// build gallery`).
#include <cstdio>
#include <filesystem>
#include <string>

#include "Gallery.h"
#include "Stage.h"
#include "WidgetShots.h"
#include "app/DataDecode.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"

using namespace engine;

namespace {

constexpr float W = Gallery::WIDTH, H = Gallery::HEIGHT;
// Times in seconds, handed to atMoments with a single scene builder. The short list suits effects
// that play out within about a second, the long one emitters that need several seconds to fill
// their area.
const std::vector<float> kBurst = {0.1f, 0.3f, 0.6f, 1.0f};
const std::vector<float> kAmbient = {0.3f, 1.0f, 3.0f, 6.0f};

// The position is in the parent's space, and the parent's scale applies on top of the one given. A
// system that runs out removes itself from its parent, so use the returned pointer only while
// building the scene and do not keep it.
ParticleSystem* particles(Node* parent, const std::string& file, const Vec2& at, float scale = 1, int z = 0) {
    ParticleSystem* p = ParticleSystem::create(file);
    p->setPosition(at);
    p->setScale(scale);
    p->setAutoRemoveOnFinish(true);
    parent->addChild(p, z);
    return p;
}

/// The block's centre (the pillar top) in the scene.
Vec2 topOf(Node* block) {
    // Needed when an effect is added to the scene but has to sit on a block: blockCentre answers
    // in the block's space, and this carries it through the block's position and scale. The block
    // must already be placed and have its parent, which Stage::pillar sees to.
    return block->convertToWorldSpace(Stage::blockCentre(block));
}

// Each strip rebuilds the surroundings an effect has in play, then adds the effect at the
// position, scale and z given here. Results are gathered with &=, which does not short-circuit, so
// a failed strip does not stop the following ones.
bool particleShots(Gallery& g) {
    bool ok = true;
    ok &= g.shoot("particle_song_sy3cj_xingxing_1", "song/sy3cj_xingxing_1", Rect(0, 640, W, 640), 2,
                  atMoments(
                      [](Scene* s) {
                          Stage::background(s, "song/sy3_bg_1.jpg");
                          Sprite* shine = Sprite::create("song/sy3_bg_1_2.png");
                          shine->setPosition(W / 2, H / 2 + 490);
                          // The shine and the particles share z -1, where the order of adding
                          // decides, so the particles draw over the shine.
                          s->addChild(shine, -1);
                          particles(s, "song/sy3cj_xingxing_1.plist", Vec2(W / 2, H / 2 + 510), 1, -1);
                      },
                      kAmbient));
    // These are the themes that Stage::gameBackground accepts. The number also completes the file
    // name, so theme 2 loads game/DH_dian2.plist.
    for (int theme : {1, 2, 7}) {
        const std::string name = "game/DH_dian" + std::to_string(theme);
        ok &= g.shoot("particle_game_DH_dian" + std::to_string(theme), name, Rect(0, 0, W, 760), 1,
                      atMoments(
                          [theme, name](Scene* s) {
                              Stage::gameBackground(s, theme);
                              // The emitter sits in the middle of the bottom edge, and the rect
                              // starts at y 0 to include it.
                              particles(s, name + ".plist", Vec2(W / 2, 0));
                          },
                          kAmbient));
    }
    ok &= g.shoot("particle_game_wftx7_changjing_1", "game/wftx7_changjing_1", Rect(0, 0, W, H), 2,
                  atMoments(
                      [](Scene* s) {
                          Stage::gameBackground(s, 7);
                          particles(s, "game/wftx7_changjing_1.plist", Vec2(W / 2, H / 2));
                      },
                      kAmbient));
    ok &= g.shoot("particle_game_wftx7_qiu_gensui_5", "wftx7_qiu_gensui_5 trail", Rect(40, 380, 640, 520), 1,
                  atMoments(
                      [](Scene* s) {
                          Stage::gameBackground(s, 1);
                          Stage::pillar(s, 1, 200, 0.9f);
                          Stage::pillar(s, 1, 540, 0.9f)->setName("target");
                          Sprite* ball = Sprite::create("game/wfcj1_ic_1.png");
                          ball->setPosition(200, Stage::BASE_Y);
                          ball->setScale(0.6f);
                          // At z 50 the ball passes in front of both pillars.
                          s->addChild(ball, 50);
                          ParticleSystem* trail =
                              particles(ball, "game/wftx7_qiu_gensui_5.plist", Stage::blockCentre(ball), 1.25f, 100);
                          trail->setName("p1");
                          // The jump covers 340, the distance from the pillar at x 200 to the one
                          // at 540, and ends at the height it began. It peaks 300 up at 0.45 s, so
                          // the moments 0.1, 0.3 and 0.6 show it in flight and 1.0 shows it
                          // landed. Moving a pillar means changing this distance too.
                          ball->runAction(JumpBy::create(0.9f, Vec2(340, 0), 300, 1));
                      },
                      kBurst));
    ok &= g.shoot("particle_game_wftx_qiu_1", "wftx_qiu_1", Rect(120, 300, 480, 480), 1,
                  atMoments(
                      [](Scene* s) {
                          Stage::gameBackground(s, 1);
                          Node* block = Stage::pillar(s, 1, W / 2, 1);
                          // Added to the block itself, so the centre is used as blockCentre
                          // returns it, without topOf.
                          particles(block, "game/wftx_qiu_1.plist", Stage::blockCentre(block), 2);
                      },
                      kBurst));
    ok &= g.shoot("particle_game_sui", "sui1 + sui2", Rect(0, 0, W, 900), 2,
                  atMoments(
                      [](Scene* s) {
                          Stage::gameBackground(s, 2);
                          Node* block = Stage::pillar(s, 2, W / 2, 1);
                          // The layer sp1 is hidden first, so that the two bursts are seen without
                          // it.
                          block->getChildByName("sp1")->setVisible(false);
                          // Both systems start from one point, 400 below the pillar's top. They
                          // are added to the scene at z 999, to draw over the block.
                          const Vec2 at = topOf(block) + Vec2(0, -400);
                          particles(s, "game/sui1.plist", at, 1, 999);
                          particles(s, "game/sui2.plist", at, 1, 999);
                      },
                      kBurst));
    for (const char* name : {"rondix/1_tx_bai", "rondix/1_tx_bai_lianxu"}) {
        std::string file = std::string(name) + ".plist", id = name;
        // The id becomes part of the strip's name, where a slash would read as a folder:
        // "rondix/1_tx_bai" turns into "rondix_1_tx_bai". A name in this list must contain a
        // slash, because replace throws when find returns npos. Only the first slash is replaced.
        id.replace(id.find('/'), 1, "_");
        ok &= g.shoot("particle_" + id, name, Rect(120, 360, 480, 480), 1,
                      atMoments(
                          [file](Scene* s) {
                              Stage::gameBackground(s, 7);
                              Node* block = Stage::pillar(s, 7, W / 2, 1);
                              particles(s, file, topOf(block) + Vec2(0, 100), 1.3f, 999);
                          },
                          kBurst));
    }
    return ok;
}

bool armatureShots(Gallery& g) {
    bool ok = true;
    static const char* kJudgements[] = {"wf_7_perfect", "wf_7_good", "wf_7_miss"};
    // Indexed by j together with the names above, so the two arrays must stay the same length.
    // Being static, it can be used in the builder below without a capture.
    static const int kThemes[] = {1, 2, 7};
    for (int j = 0; j < 3; ++j) {
        // The index j doubles as the judgement number for Stage::judgement: 0 perfect, 1 great, 2
        // miss. The names above must therefore keep that order. The streak of 12 shows under the
        // first two only.
        ok &= g.shoot(std::string("armature_") + kJudgements[j], std::string("game/") + kJudgements[j],
                      Rect(40, 860, 640, 420), 1,
                      atMoments(
                          [j](Scene* s) {
                              Stage::gameBackground(s, kThemes[j]);
                              Stage::judgement(s, j, 12);
                          },
                          {0.05f, 0.1f, 0.2f, 0.4f, 0.7f, 1.0f}));
    }
    for (bool star : {true, false}) {
        ok &= g.shoot(star ? "armature_wf_xing_1" : "armature_wf_7_zuan_1",
                      star ? "wf_xing_1 star" : "wf_7_zuan_1 diamond", Rect(160, 360, 400, 400), 1,
                      atMoments(
                          [star](Scene* s) {
                              Stage::gameBackground(s, star ? 1 : 7);
                              // The marker hangs on the pillar's "ding", so the pillar has to be
                              // built first; the nested call ensures that.
                              Stage::marker(Stage::pillar(s, star ? 1 : 7, W / 2, 0.95f), star);
                          },
                          kBurst));
    }
    ok &= g.shoot("armature_wf_qiu_2", "perfect landing, wf_qiu_2", Rect(60, 212, 600, 600), 1,
                  atMoments(
                      [](Scene* s) {
                          Stage::gameBackground(s, 1);
                          // Passing true asks for the perfect landing, which adds the flare
                          // armature to the pulses and sparks. The times lie closest together at
                          // the start.
                          Stage::land(Stage::pillar(s, 1, W / 2, 1), true);
                      },
                      {0.05f, 0.1f, 0.2f, 0.3f, 0.6f, 1.0f}));
    ok &= g.shoot("armature_js_xingxing_1", "js_xingxing_1 + tx_1", Rect(160, 700, 400, 400), 1,
                  atMoments(
                      [](Scene* s) {
                          Stage::background(s, "song/sy3_bg_1.jpg");
                          const Vec2 slot(W / 2, 900);
                          Sprite* empty = Sprite::create("over/js_ic_3_1.png");
                          empty->setPosition(slot);
                          s->addChild(empty);
                          // The particles at z 2 go between the empty slot and the armature, which
                          // is added at z 100.
                          particles(s, "over/js_xingxing_tx_1.plist", slot, 1.6f, 2);
                          Stage::armature(s, "over/js_xingxing_1.ExportJson", "js_xingxing_1", slot, 100);
                      },
                      kBurst));
    return ok;
}

// Most pictures here are taken at time 0, as layout is what they show; only the landing needs time
// to pass.
bool nineSliceShots(Gallery& g) {
    bool ok = true;
    for (int theme : {1, 2, 7}) {
        std::vector<Moment> layers;
        // The order gives the number in the caption: index 2 becomes "pic_3 sp". The array is
        // static so that the builders, which run after the loop has moved on, can still read it.
        static const char* kLayers[] = {"sp1", "sp2", "sp", "sp4", "sp5", "sp6"};
        for (int n = 0; n < 6; ++n) {
            // The theme and the index are captured by value because the builder is only stored
            // here. It runs later, inside shoot, when n no longer exists.
            layers.push_back({std::string("pic_") + std::to_string(n + 1) + " " + kLayers[n], 0, [theme, n](Scene* s) {
                                  Stage::gameBackground(s, theme);
                                  Node* block = Stage::pillar(s, theme, W / 2, 1);
                                  // The pillar arrives posed, with some layers shown and others
                                  // faded out. All six are cleared and one is then raised to full,
                                  // so the picture holds that layer alone.
                                  for (const char* other : kLayers) block->getChildByName(other)->setOpacity(0);
                                  block->getChildByName(kLayers[n])->setOpacity(255);
                              }});
        }
        layers.push_back({"at rest, star", 0, [theme](Scene* s) {
                              Stage::gameBackground(s, theme);
                              Stage::marker(Stage::pillar(s, theme, W / 2, 1), true);
                          }});
        layers.push_back({"landing 0.1 s", 0.1f, [theme](Scene* s) {
                              Stage::gameBackground(s, theme);
                              Stage::land(Stage::pillar(s, theme, W / 2, 1), false);
                          }});
        // The list is complete only here: six single layers, the pillar at rest and the landing,
        // eight pictures for each theme.
        ok &= g.shoot("nineslice_pillar_theme" + std::to_string(theme), "theme " + std::to_string(theme),
                      Rect(140, 0, 440, 720), 1, layers);
    }
    // Calling this fixes the opacity and returns a scene builder that remembers it. Opacity 0 adds
    // no mask at all, which gives the bare background to compare with.
    auto mask = [](uint8_t opacity) {
        return [opacity](Scene* s) {
            Stage::background(s, "song/sy3_bg_1.jpg");
            if (!opacity) return;
            // The rect marks the part that stretches, 2 by 2 starting at (2, 2). The borders
            // around it keep their size when the mask is spread over the whole screen.
            Scale9Sprite* m = Scale9Sprite::create("mask9.png", Rect(2, 2, 2, 2));
            m->setPreferredSize(Size(W, H));
            m->setPosition(W / 2, H / 2);
            m->setOpacity(opacity);
            s->addChild(m);
        };
    };
    ok &= g.shoot("nineslice_mask9", "mask9.png", Rect(0, 0, W, H), 2,
                  {{"none", 0, mask(0)},
                   {"opacity 160", 0, mask(160)},
                   {"opacity 178", 0, mask(178)},
                   {"opacity 255", 0, mask(255)}});
    auto toast = [](const std::string& text) {
        return [text](Scene* s) {
            Stage::background(s, "song/sy3_bg_1.jpg");
            // A height of 0 leaves the height to the text, which wraps at a width of 430.
            Label* label = Label::createWithSystemFont(text, "Noto Sans", 31, Size(430, 0), TextHAlignment::CENTER);
            Scale9Sprite* panel = Scale9Sprite::create("qx_bg_3.png", Rect(240, 60, 1, 1));
            // The panel is sized from the label, so the label has to be made first. The additions
            // leave 60 on each side and 25 above and below: a label 80 high gives a panel 130
            // high.
            panel->setPreferredSize(Size(label->getContentSize().width + 120, label->getContentSize().height + 50));
            panel->setPosition(W / 2, H / 2);
            s->addChild(panel, 110);
            // The label becomes a child of the panel, so its position is in the panel's space. It
            // is read from the panel's size, which must be set by now.
            label->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
            panel->addChild(label);
        };
    };
    ok &= g.shoot("nineslice_qx_bg_3", "qx_bg_3.png toast", Rect(40, 440, 640, 400), 1,
                  {{"short", 0, toast("Coming soon")},
                   {"one line", 0, toast("Not enough gold for this song")},
                   {"two lines", 0, toast("Not enough gold to unlock this song yet, keep playing")}});
    return ok;
}

}  // namespace

// Returns 2 for wrong arguments, 1 when there is no GL or a strip failed, and 0 when all were
// written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvane-gallery TREE OUTDIR\n");
        return 2;
    }
    // An existing folder is fine. Any other failure throws, as this overload takes no error code.
    std::filesystem::create_directories(argv[2]);
    FileUtils* files = FileUtils::getInstance();
    // Paths such as "game/sui1.plist" are relative and are looked up under TREE. The search path,
    // the hook and the keys must all be set before the first asset is loaded.
    files->setSearchPaths({argv[1]});
    files->setDecodeHook(xom_DataDecodeFun);
    files->setDecodeKey("png", KORVANE_DATA_CRYPTO_KEY);
    files->setDecodeKey("jpg", KORVANE_DATA_CRYPTO_KEY);
    Gallery gallery(argv[2]);
    if (!gallery.isReady()) {
        std::fprintf(stderr, "korvane-gallery: no headless GL\n");
        return 1;
    }
    // Every strip is drawn even when an earlier one failed, so one run shows all that is wrong.
    bool ok = particleShots(gallery);
    // The call stands to the left of && on purpose. Written as "ok && armatureShots(gallery)", a
    // failure in the particles would skip the armatures.
    ok = armatureShots(gallery) && ok;
    ok = nineSliceShots(gallery) && ok;
    ok = widgetShots(gallery) && ok;
    std::printf("korvane-gallery: %s written to %s\n", ok ? "all strips" : "some strips NOT", argv[2]);
    return ok ? 0 : 1;
}
