/*
 * Builds the pieces of a game scene for the gallery: backgrounds, a layered pillar, its landing
 * effect, markers and judgement displays. pillar() assembles a block whose layers are child nodes
 * with fixed names. land() and marker() find those layers again by name, so they need a block made
 * by pillar(), and a renamed layer has to change in all three. Animated figures go through
 * armature(), which loads the data and starts the movement.
 */
#include "Stage.h"

#include <tuple>

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr float W = 720, H = 1280;
const Rect kPillarInsets(13, 13, 380, 380);

std::string themed(int theme, int n) {
    return "game/wfcj" + std::to_string(theme) + "_pic_" + std::to_string(n) + ".png";
}

// The size is set before scaling, so a 393 wide layer at r 0.5 appears 196.5 wide. The name is the
// key for later lookups.
Scale9Sprite* layer(Node* block, int theme, int n, const char* name, const Size& size, float r, uint8_t opacity) {
    Scale9Sprite* s = Scale9Sprite::create(themed(theme, n), kPillarInsets);
    s->setPreferredSize(size);
    s->setScale(r);
    s->setOpacity(opacity);
    block->addChild(s, -1, name);
    return s;
}

FiniteTimeAction* pulse(float scale) {
    return Sequence::create(ScaleTo::create(0.075f, scale * 1.2f), ScaleTo::create(0.075f, scale));
}
}  // namespace

Sprite* Stage::background(Node* parent, const std::string& picture) {
    Sprite* bg = Sprite::create(picture);
    bg->setPosition(W / 2, H / 2);
    parent->addChild(bg, -10);
    return bg;
}

Sprite* Stage::gameBackground(Node* parent, int theme) {
    return background(parent, "game/wfcj" + std::to_string(theme) + "_bg_1.jpg");
}

Vec2 Stage::blockCentre(Node* block) {
    return Vec2(block->getContentSize().width / 2, block->getContentSize().height / 2);
}

Node* Stage::pillar(Node* parent, int theme, float x, float r) {
    // This sprite is made transparent and serves as the carrier: it holds the position, and the
    // layers added below are what shows.
    Sprite* block = Sprite::create("gunflower_pic_0.png");
    block->setOpacity(0);
    block->setPosition(x, BASE_Y);
    parent->addChild(block, 1, "block");
    const Vec2 centre = blockCentre(block);
    // Far taller than the screen, so the lower end stays out of sight: at r 0.5 the column still
    // hangs 3200 units against a screen height of 1280.
    const Size tall(393, 5 * H);
    Scale9Sprite* sp1 = layer(block, theme, 1, "sp1", tall, r, 255);
    Sprite* ding = Sprite::create("game/wfcj1_ic_2.png");
    ding->setAnchorPoint(Vec2(0.5f, 0));
    // These are sp1's own unscaled coordinates, the middle of its top edge; as a child, the node
    // follows sp1's scale and pulse.
    ding->setPosition(tall.width / 2, tall.height);
    ding->setOpacity(0);
    sp1->addChild(ding, 0, "ding");
    // These layers start invisible; land() later fades in sp4 and sp5. The number selects the
    // picture, the name the lookup key.
    for (auto [n, name, opacity] : {std::tuple{2, "sp2", 0}, {3, "sp", 0}, {4, "sp4", 0}, {5, "sp5", 0}}) {
        layer(block, theme, n, name, tall, r, static_cast<uint8_t>(opacity));
    }
    Scale9Sprite* sp6 = layer(block, theme, 6, "sp6", Size(393, 393), r, 0);
    for (Node* n : {static_cast<Node*>(sp1), block->getChildByName("sp2"), block->getChildByName("sp"),
                    block->getChildByName("sp4"), block->getChildByName("sp5")}) {
        // Anchored at the top middle, the columns hang down from the block's centre, and their top
        // edge stays put while they pulse.
        n->setAnchorPoint(Vec2(0.5f, 1));
        n->setPosition(centre);
    }
    // Lowered by half its scaled side, 98.25 units at r 0.5.
    sp6->setPosition(centre.x, centre.y - 393 * r / 2);
    return block;
}

void Stage::land(Node* block, bool perfect) {
    // The resting scale is read back from sp1, so sp1 must not be in the middle of a pulse; a
    // second call within 0.15 s would take a swollen value as the base.
    const float r = block->getChildByName("sp1")->getScaleX();
    block->getChildByName("sp1")->runAction(pulse(r));
    Node* sp4 = block->getChildByName("sp4");
    // sp4 peaks at full opacity and stays lit at 191, whereas sp5 below only flashes and returns
    // to 0.
    sp4->runAction(Spawn::create(pulse(r), Sequence::create(FadeTo::create(0.15f, 255), FadeTo::create(0.15f, 191))));
    Node* sp5 = block->getChildByName("sp5");
    sp5->runAction(Spawn::create(pulse(r), Sequence::create(FadeTo::create(0.15f, 153), FadeTo::create(0.15f, 0))));
    Node* sp6 = block->getChildByName("sp6");
    // The growth and the fade share the same timings, so sp6 vanishes just as it reaches 1.7 times
    // r.
    sp6->runAction(Spawn::create(Sequence::create(ScaleTo::create(0.075f, 1.3f * r), ScaleTo::create(0.35f, 1.7f * r)),
                                 Sequence::create(FadeTo::create(0.075f, 255), FadeTo::create(0.35f, 0))));
    ParticleSystem* sparks = ParticleSystem::create("game/wftx_qiu_1.plist");
    sparks->setPosition(blockCentre(block));
    sparks->setScale(2);
    // The emitter removes itself when done, so repeated landings do not pile up children on the
    // block.
    sparks->setAutoRemoveOnFinish(true);
    block->addChild(sparks);
    if (perfect) armature(block, "game/wf_qiu_2.ExportJson", "wf_qiu_2", blockCentre(block));
}

// The file has to be registered before the armature is created by name. Every armature gets the
// same node name, whatever its parent.
Armature* Stage::armature(Node* parent, const std::string& file, const std::string& name, const Vec2& position, int z) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    Armature* a = Armature::create(name);
    a->setPosition(position);
    parent->addChild(a, z, "mDingArmature");
    // A figure without this movement is still added, but nothing is played on it.
    if (a->getAnimation()->getAnimationData()->getMovement("Animation1")) a->getAnimation()->play("Animation1");
    return a;
}

Armature* Stage::marker(Node* block, bool star) {
    Node* ding = block->getChildByName("sp1")->getChildByName("ding");
    const float half = ding->getContentSize().width / 2;
    if (star) return armature(ding, "game/wf_xing_1.ExportJson", "wf_xing_1", Vec2(half, -28));
    return armature(ding, "game/wf_7_zuan_1.ExportJson", "wf_7_zuan_1", Vec2(half, 0));
}

// judgement indexes kNames directly, so it must be 0, 1 or 2. A miss (2) returns early and ignores
// the streak.
Armature* Stage::judgement(Node* parent, int judgement, int streak) {
    static const char* kNames[] = {"wf_7_perfect", "wf_7_good", "wf_7_miss"};
    const std::string name = kNames[judgement];
    Armature* a = armature(parent, "game/" + name + ".ExportJson", name, Vec2(W / 2, H - 220), 100);
    if (judgement == 2) return a;
    Label* count =
        Label::createWithBMFont(judgement == 0 ? "game/wftx7_sz_1.fnt" : "game/wftx7_sz_2.fnt", std::to_string(streak));
    count->setPosition(10, -80);
    count->setOpacity(0);
    a->addChild(count, 0, "mCoutShow");
    Sprite* x = Sprite::create(judgement == 0 ? "game/wfcj7_t_2.png" : "game/wfcj7_t_1.png");
    // Anchored at its right edge, 10 units left of the count's origin, so it stays in front of the
    // number however many digits that has.
    x->setAnchorPoint(Vec2(1, 0.5f));
    x->setPosition(-10, count->getContentSize().height / 2 - 5);
    x->setOpacity(0);
    count->addChild(x, 0, "mCoutX");
    count->runAction(Spawn::create(Sequence::create(FadeTo::create(0.25f, 255), FadeTo::create(0.25f, 0)),
                                   Sequence::create(ScaleTo::create(0.25f, 1.1f), ScaleTo::create(0.25f, 1))));
    // As a child of the count it follows the count's scaling, but its opacity was set separately,
    // so it runs its own matching fade.
    x->runAction(Sequence::create(FadeTo::create(0.25f, 255), FadeTo::create(0.25f, 0)));
    return a;
}
