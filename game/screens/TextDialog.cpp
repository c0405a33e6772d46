/*
 * Builds a toast from a stretchable panel and a wrapped label, then hands it to running actions.
 * The text is laid out first because the panel takes its size from it. After that the panel moves
 * and fades, while the label, as its child, follows the movement and runs only a matching fade of
 * its own.
 */
#include "screens/TextDialog.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "i18n/MultiLangLabelTTF.h"

namespace {
constexpr float kWrapWidth = 430.0f;
}

TextDialog* TextDialog::create() {
    auto* dialog = new TextDialog();
    dialog->init();
    return engine::autoreleased(dialog);
}

void TextDialog::setNodeString(const std::string& background, const std::string& key, float rise, float fontSize,
                               float fadeTime, float holdTime, const engine::Rect& capInsets, float extraWidth,
                               float extraHeight, int alignment) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Scale9Sprite* panel = engine::Scale9Sprite::create(background, capInsets);
    // An unusable background picture falls back to an empty panel, so the text still has a parent
    // to size and move.
    if (!panel) panel = engine::Scale9Sprite::create();
    // Starts `rise` below the centre so that the first MoveBy ends exactly on it: with a height of
    // 1000 and a rise of 60, y goes 440, 500, then 560 during the fade-out.
    panel->setPosition(win.width / 2, win.height / 2 - rise);
    addChild(panel);

    MultiLangLabelTTF* label = MultiLangLabelTTF::create(key, fontSize, engine::Color3B::WHITE);
    label->setHorizontalAlignment(alignment == 1 ? engine::TextHAlignment::LEFT : engine::TextHAlignment::CENTER);
    label->setDimensions(kWrapWidth, 0);
    panel->addChild(label);
    // Measure only after the width is set, since wrapping decides the height. A 430 x 40 text with
    // extras 60 and 30 gives a 490 x 70 panel.
    const engine::Size text = label->getContentSize();
    panel->setContentSize(engine::Size(text.width + extraWidth, text.height + extraHeight));
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);

    panel->setOpacity(0);
    panel->runAction(engine::Sequence::create(
        {engine::Spawn::createWithTwoActions(engine::FadeIn::create(fadeTime),
                                             engine::MoveBy::create(fadeTime, engine::Vec2(0, rise))),
         engine::DelayTime::create(holdTime),
         engine::Spawn::createWithTwoActions(engine::FadeOut::create(fadeTime),
                                             engine::MoveBy::create(fadeTime, engine::Vec2(0, rise)))}));
    label->setOpacity(0);
    label->runAction(engine::Sequence::create(
        {engine::FadeIn::create(fadeTime), engine::DelayTime::create(holdTime), engine::FadeOut::create(fadeTime)}));
    runAction(
        engine::Sequence::createWithTwoActions(engine::DelayTime::create(fadeTime * 3), engine::RemoveSelf::create()));
}
