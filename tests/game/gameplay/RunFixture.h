// A gameplay layer on the manual clock, built for one song whose tempo, type and beat events the test
// chooses. Blocks, jumps and judgements are then driven either through the layer's own operations or
// through touches, as a player would.
#pragma once

#include <string>
#include <vector>

#include "data/BlockAttribute.h"
#include "data/GameData.h"
#include "data/SongModel.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "gameplay/BlockSprite.h"
#include "gameplay/HomeLayer.h"
#include "tests/support/GameTestFixture.h"

class RunFixture : public GameTestFixture {
protected:
    /// A built-in song of the catalogue whose record the tests reshape.
    static constexpr int kSongId = 20004;

    struct Event {
        float time;
        float units;
        std::string note = "c1";
    };

    /// Builds the run (layer on the stage, not started) for events at `bpm` and song type `type`.
    HomeLayer* makeRun(const std::vector<Event>& events, int bpm = 120, int type = 1) {
        GameData* data = GameData::getInstance();
        SongModel* song = data->getSongByID(kSongId);
        EXPECT_NE(song, nullptr) << "the catalogue must hold song " << kSongId;
        if (song) {
            song->setSongBpm(bpm);
            song->setSongType(type);
        }
        data->setCurSong(kSongId);
        std::vector<BlockAttribute*> list;
        const float unit = 30.0f / static_cast<float>(bpm);
        for (const Event& e : events) {
            BlockAttribute* attribute = BlockAttribute::create(e.time, e.units, e.note, e.units * unit);
            m_keep.emplace_back(attribute);
            list.push_back(attribute);
        }
        data->setBlockAttributeMap(std::to_string(kSongId), list);
        layer = HomeLayer::create();
        layer->setName("mHomeLayer");
        scene()->addChild(layer);
        return layer;
    }

    /// Evenly spaced events, `gap` seconds apart, starting at `first`.
    static std::vector<Event> evenEvents(int count, float first, float gap, float units = 2) {
        std::vector<Event> events;
        for (int i = 0; i < count; ++i) events.push_back({first + gap * static_cast<float>(i), units});
        return events;
    }

    engine::Sprite* ball() const { return layer->getChildByName<engine::Sprite*>("mCrosshair"); }
    float W() const { return engine::Director::getInstance()->getVisibleSize().width; }
    float H() const { return engine::Director::getInstance()->getVisibleSize().height; }

    /// A block of the layer's list with a judgement zone `spWidth` wide ("sp" child), or none (0).
    BlockSprite* addJudgedBlock(float worldX, float spWidth, int vectorNum = 0) {
        BlockSprite* block = BlockSprite::create();
        block->setPng("gunflower_pic_0.png");
        block->setBlockVectorNum(vectorNum);
        if (spWidth > 0) {
            engine::Sprite* sp = engine::Sprite::create();
            sp->setContentSize(engine::Size(spWidth, 10));
            sp->setName("sp");
            block->addChild(sp);
        }
        layer->getChildByName("mMoveBgNode")->addChild(block);
        block->setPosition(worldX - layer->getChildByName("mMoveBgNode")->getPositionX(), layer->m_baseY);
        layer->m_blocks.push_back(block);
        return block;
    }

    /// Puts the ball so that its judgement point lies `offset` right of the block's centre.
    void placeBallAt(BlockSprite* block, float offset) {
        engine::Sprite* b = ball();
        const float blockCentre = block->convertToWorldSpace(engine::Vec2::ZERO).x + block->getContentSize().width / 2;
        const float ballPoint = b->convertToWorldSpace(engine::Vec2::ZERO).x + b->getContentSize().width / 4;
        b->setPositionX(b->getPositionX() + blockCentre + offset - ballPoint);
    }

    HomeLayer* layer = nullptr;

private:
    std::vector<engine::RefPtr<BlockAttribute>> m_keep;
};
