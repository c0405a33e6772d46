/*
 * Builds a block whose stored height position starts at 40% of the visible height, gives it
 * pictures by sprite frame, and cancels its scheduled callbacks when it leaves the stage.
 */
#include "gameplay/BlockSprite.h"

#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"
#include "gui/xomUiHelper.h"

BlockSprite::BlockSprite() : m_blockPosY(0.4f * engine::Director::getInstance()->getVisibleSize().height) {}

BlockSprite::~BlockSprite() = default;

BlockSprite* BlockSprite::create() {
    auto* block = new BlockSprite();
    return engine::autoreleased(block, block->init());
}

void BlockSprite::setPng(const std::string& name) {
    // Made only for its frame; without one the block's current picture stays.
    engine::Sprite* picture = xom_CreateSprite(name);
    if (engine::SpriteFrame* frame = picture->getSpriteFrame()) setSpriteFrame(frame);
}

void BlockSprite::onEnter() {
    engine::Sprite::onEnter();
}

void BlockSprite::onExit() {
    unscheduleAllCallbacks();
    engine::Sprite::onExit();
}
