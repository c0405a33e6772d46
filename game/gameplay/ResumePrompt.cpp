/*
 * Builds the prompt as two children of one node: a ring that pulses by an endless action, and a
 * plate sized from the text it carries. create() runs the base init and then initAt, which does
 * all the building once. No touch is handled here and nothing ends the prompt by itself, so its
 * owner has to remove it.
 */
#include "gameplay/ResumePrompt.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"

namespace {
constexpr float kTextSize = 44;
constexpr float kTextDrop = 190;  // from the ball down to the plate's centre
constexpr float kPlateMargin = 60;
constexpr float kPulseSeconds = 0.6f;  // one pulse a little under a second and a quarter: calm, never a flash
}  // namespace

ResumePrompt* ResumePrompt::create(const engine::Vec2& ball, float areaWidth) {
    auto* prompt = new ResumePrompt();
    // The && keeps initAt from running on a node whose base init failed.
    return engine::autoreleased(prompt, prompt->init() && prompt->initAt(ball, areaWidth));
}

bool ResumePrompt::initAt(const engine::Vec2& ball, float areaWidth) {
    engine::Sprite* ring = xom_CreateSprite("game/resume_ring.png");
    ring->setName("mResumeRing");
    ring->setPosition(ball);
    addChild(ring);
    // The ring is faintest at its largest, 1.12, and fully opaque at its smallest, 0.92.
    ring->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Spawn::create(engine::ScaleTo::create(kPulseSeconds, 1.12f),
                                                       engine::FadeTo::create(kPulseSeconds, 150)),
                                 engine::Spawn::create(engine::ScaleTo::create(kPulseSeconds, 0.92f),
                                                       engine::FadeTo::create(kPulseSeconds, 255)))));

    // The plate keeps the words readable over whatever pillar stands behind them.
    MultiLangLabelTTF* text = MultiLangLabelTTF::create("Touch to continue", kTextSize, engine::Color3B::WHITE);
    text->setName("mResumeLabel");
    // Leaves room for the plate's 80 of padding and a margin on both sides: an area 720 wide gives
    // the text 520 and the plate 600. The floor of 1 keeps the width positive in a very narrow
    // area.
    text->setFitWidth(std::max(1.0f, areaWidth - 2 * kPlateMargin - 80));
    // Read only after the fit width is set, since the plate is sized from it.
    const engine::Size words = text->getContentSize();
    engine::Scale9Sprite* plate = engine::Scale9Sprite::create("qx_bg_3.png", engine::Rect(240, 60, 1, 1));
    plate->setName("mResumePlate");
    // One short line still gets a plate 100 high: words 50 high would ask for just 90.
    plate->setPreferredSize(engine::Size(words.width + 80, std::max(words.height + 40, 100.0f)));
    plate->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    plate->setPosition(areaWidth / 2, ball.y - kTextDrop);
    addChild(plate);
    text->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // In the plate's own space, so the plate must have its final size by now.
    text->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
    plate->addChild(text);
    return true;
}
