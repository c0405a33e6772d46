/*
 * Hangs a masked clipping node on the target, puts the band inside it and runs one pass of
 * actions, once or for ever.
 */
#include "screens/createSlashOnNode.h"

#include "engine/actions/Actions.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"

engine::Sprite* createSlashOnNode(engine::Node* node, const std::string& maskPicture, const std::string& sweepPicture,
                                  float sweepTime, float fadeTime, bool repeat, float pause, float firstDelay,
                                  bool fitHeight) {
    if (!node) return nullptr;
    const engine::Size size = node->getContentSize();

    engine::Sprite* mask = xom_CreateSprite(maskPicture);
    mask->setPosition(size.width / 2, size.height / 2);
    engine::ClippingNode* clip = engine::ClippingNode::create(mask);
    // Mask pixels with alpha at or below this threshold do not let the band through.
    clip->setAlphaThreshold(0.05f);
    node->addChild(clip);

    engine::Sprite* sweep = xom_CreateSprite(sweepPicture);
    const engine::Vec2 start(0, size.height / 2);
    sweep->setPosition(start);
    const float sweepHeight = sweep->getContentSize().height;
    // The height test avoids dividing by zero; a 45-high band on a 90-high node is scaled by 2.
    if (fitHeight && sweepHeight > 0) sweep->setScale(size.height / sweepHeight);
    sweep->setOpacity(0);
    clip->addChild(sweep);

    // Measured after scaling, so the end point clears the node: width 200 plus band 60 ends at x
    // 260.
    const float sweepWidth = sweep->getContentSize().width * sweep->getScaleX();
    // The move back to `start` comes before the fade-in, so a repeated pass returns the band while
    // it is invisible.
    engine::Sequence* pass = engine::Sequence::create(
        engine::DelayTime::create(firstDelay), engine::MoveTo::create(fadeTime, start),
        engine::FadeIn::create(fadeTime),
        engine::MoveTo::create(sweepTime, engine::Vec2(size.width + sweepWidth, size.height / 2)),
        engine::FadeOut::create(fadeTime), engine::DelayTime::create(pause));
    if (repeat) {
        sweep->runAction(engine::RepeatForever::create(pass));
    } else {
        sweep->runAction(pass);
    }
    return sweep;
}
