// HomeLayer: spawning. One beat event becomes a pillar that flies in and lands on its beat.
#include <vector>

#include "data/BlockAttribute.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scale9Sprite.h"
#include "gameplay/BlockSprite.h"
#include "gameplay/GameplayTags.h"
#include "gameplay/HomeLayer.h"
#include "gameplay/HomeLayerShared.h"
#include "gameplay/SpawnRules.h"

using engine::Vec2;
using homelayer::format;

namespace {

// From the picture's frame in a loaded sheet where there is one, else from its file.
engine::Scale9Sprite* createNineSlice(const std::string& name, const engine::Rect& insets) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return engine::Scale9Sprite::createWithSpriteFrame(frame, insets);
    return engine::Scale9Sprite::create(name, insets);
}

}  // namespace

// Takes one beat event per call and builds its pillar; updateBlocks calls it while events remain.
// The order of steps matters twice over: helpers read the previous pillar's state before it is
// overwritten, and the random draws (place first, then R) must keep their number and order, or a
// recorded seed replays as a different run.
void HomeLayer::addNextBlock() {
    const int count = static_cast<int>(m_blockAttributes.size());
    if (static_cast<float>(m_spawnIndex) >= static_cast<float>(count)) return;

    BlockAttribute* event = m_blockAttributes[m_spawnIndex];
    const float t = event->getBlockTime();
    // Measured against the previous event's time, so m_lastEventTime may only be overwritten after
    // this.
    const float gap = SpawnRules::beatGap(t, m_lastEventTime, m_songBpm);
    m_lastEventTime = t;
    const float tPrime = SpawnRules::flightEnd(t);

    BlockSprite* block = BlockSprite::create();
    block->setBlockVectorNum(m_spawnIndex);
    block->setBlockLengthTime(event->getBlockLengthTime());
    // Earlier pillars get the higher z and stand in front of later ones: of 100 events the first
    // gets 100, the last 1.
    blockHolder()->addChild(block, count - m_spawnIndex);
    // A hidden pillar still flies, lands and scrolls, so it counts in m_blocks like the rest.
    if (event->getBlockStr() == "C-99") block->setVisible(false);
    block->setOpacity(0);
    block->setPng("gunflower_pic_0.png");

    // Seconds from now to the landing. Flight, growth and fades all take this one length, so they
    // end together.
    const float lead = tPrime - m_songTime;
    placeAndFly(block, gap, lead, SpawnRules::holdSeconds(event->getBlockLength(), m_isLongMode, m_songBpm));
    // Holds the landing time, not the moment of spawning. It is set and the block pushed only
    // after placeAndFly, which needs both the previous landing time and the previous pillar as
    // m_blocks.back().
    m_lastSpawnTime = tPrime;
    m_blocks.push_back(block);

    const float R = urand(0.8f, 1.1f);
    engine::Sprite* ding = addPillarTop(block, R, lead);
    // Raised before markPillarTop, so the marker rule sees pillars numbered from 1: the first
    // event, index 0, is judged as 1.
    ++m_spawnIndex;
    markPillarTop(ding, lead);
    addPillarLayers(block, R, lead);

    noteTimeline(1, block->getPositionX(), block->getBlockPosY());
    noteTimeline(2, lead, static_cast<float>(block->getBlockVectorNum()));
    if (m_observer.onSpawn) m_observer.onSpawn(*block, lead);
}

// Picks the pillar's place from the previous one's, then starts the flight. Horizontal places are
// kept as a share of the screen width (0.5 is the middle) and turned into points only when set on
// the node.
void HomeLayer::placeAndFly(BlockSprite* block, float gap, float lead, float hold) {
    const float W = winW(), H = winH();
    float x;
    // Zero stands for no pillar yet: the first lands in the middle fifth of the screen, with
    // nothing to be offset from.
    if (m_lastBlockX == 0) {
        x = SpawnRules::clampX(urand(0.4f, 0.6f));
    } else {
        const SpawnRules::Range range = SpawnRules::offsetRange(gap);
        // Drawn in its own statement, ahead of irand: C++ leaves the order of arguments within one
        // call open, and the run's draws must come in a fixed order.
        const float d = urand(range.low, range.high);
        x = SpawnRules::nextX(m_lastBlockX, d, irand(0, 1));
    }
    block->setPositionX(x * W);
    m_lastBlockX = x;

    const bool hasNewest = !m_blocks.empty();
    const float h = SpawnRules::startHeight(lead, m_lastSpawnTime, m_songBpm, H, hasNewest,
                                            hasNewest ? m_blocks.back()->getBlockPosY() : 0.0f);
    block->setBlockPosY(h);

    // The x never changes, so the flight is purely vertical. With h = 1000 the pillar starts 600
    // above m_baseY, rises to about 1070 and then drops to m_baseY at the end of lead.
    block->setPositionY(m_baseY + 0.6f * h);
    engine::BezierConfig curve;
    curve.endPosition = Vec2(x * W, m_baseY);
    curve.controlPoint_1 = Vec2(x * W, m_baseY + 1.5f * h);
    curve.controlPoint_2 = Vec2(x * W, m_baseY + h);
    // This flag hands the pillar over to updateBlocks, which then scrolls it down and stops
    // counting it as in flight. Without it the pillar would never leave m_blocks and the song
    // would never be found complete.
    auto* landed = engine::CallFunc::create([block] { block->setBlockStartMove(true); });
    // A long pillar stands still for hold seconds after landing before it may scroll.
    if (hold > 0) {
        block->setLongBlockNum(hold);
        block->runAction(
            engine::Sequence::create(engine::BezierTo::create(lead, curve), engine::DelayTime::create(hold), landed));
    } else {
        block->runAction(engine::Sequence::create(engine::BezierTo::create(lead, curve), landed));
    }
}

// Creates and places a layer but does not add it: the caller still has to name it, scale it and
// add it to the block.
engine::Scale9Sprite* HomeLayer::addPillarLayer(BlockSprite* block, int picture) {
    const engine::Size pillar(393, 5 * winH());
    engine::Scale9Sprite* sprite =
        createNineSlice(format("game/wfcj%d_pic_%d.png", m_themeId, picture), engine::Rect(13, 13, 380, 380));
    sprite->setPreferredSize(pillar);
    // Anchored at its top edge on the block's centre, the layer hangs five screen heights down,
    // and scaling it leaves the top where it is.
    sprite->setAnchorPoint(Vec2(0.5f, 1));
    sprite->setPosition(block->getContentSize().width / 2, block->getContentSize().height / 2);
    return sprite;
}

// Builds the layer that stays visible after landing, and on its top edge the "ding", which is
// returned for markPillarTop to dress. As a child of sp1 the ding grows along with it.
engine::Sprite* HomeLayer::addPillarTop(BlockSprite* block, float R, float lead) {
    engine::Scale9Sprite* sp1 = addPillarLayer(block, 1);
    sp1->setName("sp1");
    // A wider pillar starts narrower: R = 0.8 grows from 0.375 to 0.8, R = 1.1 from about 0.27 to
    // 1.1.
    sp1->setScale(0.3f / R);
    block->addChild(sp1, -1);
    sp1->runAction(engine::ScaleTo::create(lead, R));
    engine::Sprite* ding = xom_CreateSprite("game/wfcj1_ic_2.png");
    ding->setName("ding");
    ding->setAnchorPoint(Vec2(0.5f, 0));
    ding->setPosition(sp1->getPreferredSize().width / 2, sp1->getPreferredSize().height);
    // Starts unseen; markPillarTop fades in either the ding itself or an armature on it, and for
    // no marker leaves it at 0.
    ding->setOpacity(0);
    sp1->addChild(ding, -1);
    return ding;
}

// Decides what the pillar carries and tags the ding accordingly. Long mode has plain dings only
// and leaves the star and diamond counts alone.
void HomeLayer::markPillarTop(engine::Sprite* ding, float lead) {
    if (m_isLongMode) {
        homelayer::setPicture(ding, format("game/wfcj%d_pic_0.png", m_themeId));
        ding->setTag(gameplay_tag::kPlainDing);
        ding->runAction(engine::FadeIn::create(lead));
        return;
    }
    // The counts of marks already handed out feed back into the rule, so each star or diamond case
    // must raise its own.
    switch (SpawnRules::marker(m_spawnIndex, m_blockCount, m_progressFull, m_starMarkCount, m_diamondMarkCount)) {
        case SpawnRules::Marker::None:
            break;
        case SpawnRules::Marker::Star:
            ++m_starMarkCount;
            addBlockDingArmature("game/wf_xing_1.ExportJson", "wf_xing_1", ding, ding->getContentSize().width / 2, -28);
            if (engine::Node* armature = ding->getChildByName("mDingArmature")) {
                armature->setOpacity(0);
                armature->runAction(engine::FadeIn::create(lead));
            }
            ding->setTag(gameplay_tag::kStarDing);
            break;
        case SpawnRules::Marker::Diamond:
            ++m_diamondMarkCount;
            addBlockDingArmature("game/wf_7_zuan_1.ExportJson", "wf_7_zuan_1", ding, ding->getContentSize().width / 2,
                                 0);
            if (engine::Node* armature = ding->getChildByName("mDingArmature")) {
                armature->runAction(engine::FadeIn::create(lead));
            }
            ding->setTag(gameplay_tag::kDiamondDing);
            break;
        case SpawnRules::Marker::Plain:
            ding->setTag(gameplay_tag::kPlainDing);
            ding->runAction(engine::FadeIn::create(lead));
            break;
    }
}

// Adds the layers that fade during the flight and those that wait unseen. With lead = 2, "sp" is
// gone after 0.8 s, "sp2" starts to fade at that moment and is gone at 2 s, leaving sp1 at the
// landing.
void HomeLayer::addPillarLayers(BlockSprite* block, float R, float lead) {
    engine::Scale9Sprite* sp2 = addPillarLayer(block, 2);
    sp2->setName("sp2");
    sp2->setScale(0.3f / R);
    block->addChild(sp2, -1);
    sp2->runAction(engine::Spawn::create(
        engine::ScaleTo::create(lead, R),
        engine::Sequence::create(engine::DelayTime::create(0.4f * lead), engine::FadeOut::create(0.6f * lead))));

    engine::Scale9Sprite* sp = addPillarLayer(block, 3);
    sp->setName("sp");
    sp->setScale(0.3f / R);
    block->addChild(sp, -1);
    sp->runAction(engine::Spawn::create(engine::ScaleTo::create(lead, R), engine::FadeOut::create(0.4f * lead)));

    // These two are made at full scale and fully transparent; nothing here reveals them.
    for (int n : {4, 5}) {
        engine::Scale9Sprite* flash = addPillarLayer(block, n);
        flash->setName(format("sp%d", n));
        flash->setScale(R);
        flash->setOpacity(0);
        block->addChild(flash, -1);
    }

    const Vec2 centre(block->getContentSize().width / 2, block->getContentSize().height / 2);
    engine::Scale9Sprite* sp6 =
        createNineSlice(format("game/wfcj%d_pic_6.png", m_themeId), engine::Rect(13, 13, 380, 380));
    sp6->setPreferredSize(engine::Size(393, 393));
    sp6->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Centre-anchored, unlike the tall layers, so it is lowered by half its scaled height to bring
    // its top edge level with theirs: 157.2 points at R = 0.8.
    sp6->setPosition(centre.x, centre.y - 393 * R / 2);
    sp6->setName("sp6");
    sp6->setScale(R);
    sp6->setOpacity(0);
    block->addChild(sp6, -1);
}

void HomeLayer::addBlockDingArmature(const std::string& file, const std::string& name, engine::Node* parent, float x,
                                     float y) {
    // The file has to be registered before an armature can be created from it by name.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    engine::Armature* armature = engine::Armature::create(name);
    armature->setPosition(x, y);
    // markPillarTop looks the armature up by this name to fade it in.
    armature->setName("mDingArmature");
    parent->addChild(armature);
    homelayer::playArmatureAnimation1(armature);
}
