#include "screens/GameReliveDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MySelfLabelTTF.h"

using engine::Vec2;

namespace {

const char* const kCountDownKey = "onCountingDown";
const char* const kVideoPollKey = "updateVideoCallback";

engine::Size window() {
    return engine::Director::getInstance()->getVisibleSize();
}

engine::Sequence* popIn() {
    return engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 0.8f),
                                    engine::ScaleTo::create(0.1f, 1.0f));
}

engine::Sequence* buttonPop() {
    return engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.1f, 0.9f),
                                    engine::ScaleTo::create(0.1f, 1.0f));
}

// The labels sit a fixed distance above the top edge of the ring picture inside the group.
void addTitle(engine::Node* group, engine::Node* ring, engine::Label* title) {
    const float top = ring->getPositionY() + ring->getContentSize().height / 2;
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    title->setPosition(ring->getPositionX() + 20, top + 120);
    group->addChild(title);
    engine::Sprite* ribbon = xom_CreateSprite("over/js3_bg_2.png");
    ribbon->setPosition(ring->getPositionX(), top + 60);
    group->addChild(ribbon);
}

}  // namespace

GameReliveDialog* GameReliveDialog::create() {
    auto* dialog = new GameReliveDialog();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void GameReliveDialog::onExit() {
    unscheduleAllCallbacks();
    engine::Node::onExit();
}

void GameReliveDialog::startCountDown() {
    schedule([this](float dt) { onCountingDown(dt); }, kCountDownKey);
}

void GameReliveDialog::stopCountDown() {
    unschedule(kCountDownKey);
}

engine::Node* GameReliveDialog::addPanel(const char* name) {
    const engine::Size size = window();
    engine::Scale9Sprite* panel = engine::Scale9Sprite::create("mask9.png", engine::Rect(2, 2, 2, 2));
    panel->setPreferredSize(size);
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(size.width / 2, size.height / 2);
    panel->setOpacity(178);
    panel->setName(name);
    addChild(panel);
    return panel;
}

engine::Node* GameReliveDialog::addCounterGroup(engine::Node* panel) {
    const engine::Size size = window();
    engine::Sprite* group = xom_CreateSprite("fuhuo/fh_pic_1.png");
    group->setPosition(0.5f * size.width, 0.56f * size.height);
    group->setOpacity(0);
    group->setName("counterBg");
    group->setScale(0.3f);
    group->runAction(popIn());
    panel->addChild(group);
    return group;
}

void GameReliveDialog::addVideoButton(engine::Node* panel, const char* picture, const engine::Color3B& labelColor) {
    const engine::Size size = window();
    MySprite* button = xom_CreateMySprite(
        picture, [this](engine::Ref* s) { onVideoBtnCallback(s); }, 2);
    if (!button) return;
    button->setName("videoBtn");
    button->setPosition(0.5f * size.width, 0.3f * size.height - 80);
    panel->addChild(button);
    button->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.025f), engine::ScaleTo::create(0.3f, 1.0f),
                                 engine::ScaleTo::create(0.3f, 0.975f), engine::ScaleTo::create(0.3f, 1.0f))));

    const engine::Size b = button->getContentSize();
    MultiLangLabelTTF* text = MultiLangLabelTTF::create("Continue", 62, labelColor);
    MultiLangLabelTTF* white = MultiLangLabelTTF::create("Continue", 62, engine::Color3B::WHITE);
    engine::Sprite* icon = xom_CreateSprite("fuhuo/js_bt_11_3.png");
    const float gap = 15;
    const float total = icon->getContentSize().width + gap + text->getContentSize().width;
    const float left = (b.width - total) / 2;
    icon->setAnchorPoint(Vec2(1, 0.5f));
    icon->setPosition(left + icon->getContentSize().width, b.height / 2);
    button->addChild(icon);
    const float textX = left + icon->getContentSize().width + gap;
    text->setAnchorPoint(Vec2(0, 0.5f));
    text->setPosition(textX, b.height / 2);
    button->addChild(text);
    white->setAnchorPoint(Vec2(0, 0.5f));
    white->setPosition(textX - 2, b.height / 2);
    button->addChild(white, 1);
}

engine::Node* GameReliveDialog::addNoButton(engine::Node* panel) {
    const engine::Size size = window();
    MySprite* button = xom_CreateMySprite(
        "fuhuo/fhVIP_bt_1.png", [this](engine::Ref* s) { noBtnCallback(s); }, 2);
    if (!button) return nullptr;
    button->setName("noBtn");
    button->setPosition(0.5f * size.width - 275, 0.3f * size.height - 80);
    panel->addChild(button);
    return button;
}

void GameReliveDialog::initView() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) scene->removeChildByName("mBgLayer");

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    engine::Node* panel = addPanel("topPNG");
    engine::Node* group = addCounterGroup(panel);
    const Vec2 centre(group->getContentSize().width / 2, group->getContentSize().height / 2);
    engine::Sprite* ring = xom_CreateSprite("fuhuo/H_sec_4.png");
    ring->setPosition(centre);
    group->addChild(ring);
    m_counterProgress = engine::ProgressTimer::create(xom_CreateSprite("fuhuo/H_sec_3.png"));
    m_counterProgress->setType(engine::ProgressTimer::Type::RADIAL);
    m_counterProgress->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_counterProgress->setReverseDirection(true);
    m_counterProgress->setPercentage(100);
    m_counterProgress->setPosition(centre);
    m_counterProgress->setName("mCounterProgress");
    group->addChild(m_counterProgress);
    m_timeSp = xom_CreateSprite("fuhuo/fh_js_05.png");
    m_timeSp->setPosition(centre);
    m_timeSp->setName("mTimeSp");
    group->addChild(m_timeSp);

    MultiLangLabelTTF* title = MultiLangLabelTTF::create("not_giveup", 72, engine::Color3B(76, 186, 255));
    title->enableShadow(engine::Color4B::WHITE, engine::Size(2, 0));
    addTitle(group, ring, title);

    startCountDown();

    addVideoButton(panel, "fuhuo/fh_bt_1.png", engine::Color3B(77, 96, 238));
    if (engine::Node* video = panel->getChildByName("videoBtn")) video->setScale(0);
    if (engine::Node* no = addNoButton(panel)) {
        no->setScale(0);
        no->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), buttonPop()));
    }
}

void GameReliveDialog::initDoubleReliveView() {
    m_lastChanceShown = true;
    if (engine::Node* first = getChildByName("topPNG")) first->setVisible(false);

    engine::Node* panel = addPanel("topPNG1");
    engine::Node* group = addCounterGroup(panel);
    const Vec2 centre(group->getContentSize().width / 2, group->getContentSize().height / 2);
    engine::Sprite* ring = xom_CreateSprite("fuhuo/H_sec_2.png");
    ring->setPosition(centre);
    group->addChild(ring);

    MultiLangLabelTTF* title = MultiLangLabelTTF::create("last_chance", 72, engine::Color3B::WHITE);
    title->enableShadow(engine::Color4B::WHITE, engine::Size(2, 0));
    addTitle(group, ring, title);

    if (m_runProgress > 99) m_runProgress = 99;
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", m_runProgress);
    MySelfLabelTTF* percent = MySelfLabelTTF::create(text, 109, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                                     engine::TextVAlignment::CENTER);
    percent->setTextColor(engine::Color4B::WHITE);
    percent->enableShadow(engine::Color4B::WHITE);
    percent->setAnchorPoint(Vec2(0.5f, 0.5f));
    percent->setPosition(centre);
    group->addChild(percent);
    engine::ProgressTimer* progress = engine::ProgressTimer::create(xom_CreateSprite("fuhuo/H_sec_1.png"));
    progress->setType(engine::ProgressTimer::Type::RADIAL);
    progress->setAnchorPoint(Vec2(0.5f, 0.5f));
    progress->setPercentage(static_cast<float>(m_runProgress));
    progress->setPosition(centre);
    group->addChild(progress);

    const engine::Size size = window();
    MultiLangLabelTTF* lose = MultiLangLabelTTF::create("lose_progress", 36, engine::Size(450, 0),
                                                        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    lose->setColor(engine::Color3B(183, 132, 222));
    lose->setOpacity(188);
    lose->setAnchorPoint(Vec2(0.5f, 0.5f));
    lose->setPosition(0.5f * size.width, 0.3f * size.height + 65);
    panel->addChild(lose);

    addVideoButton(panel, "fuhuo/fh_bt_2.png", engine::Color3B(242, 84, 244));
    if (engine::Node* no = addNoButton(panel)) {
        no->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), buttonPop()));
    }
}

void GameReliveDialog::onCountingDown(float dt) {
    const float T = m_secondsLeft;
    if ((T < 5 && m_nextTick == 5) || (T < 4 && m_nextTick == 4) || (T < 3 && m_nextTick == 3) ||
        (T < 2 && m_nextTick == 2)) {
        GameData::getInstance()->playEffect("mp3/daojishi1.mp3", false);
        if (m_counterProgress) m_counterProgress->setPercentage(static_cast<float>(m_nextTick * 20));
        --m_nextTick;
    } else if (T < 1 && m_nextTick == 1) {
        GameData::getInstance()->playEffect("mp3/daojishi5.mp3", false);
        if (m_counterProgress) m_counterProgress->setPercentage(20);
        m_nextTick = 0;
    }
    m_secondsLeft -= dt;
    if (m_secondsLeft <= 0) {
        if (m_counterProgress) m_counterProgress->setPercentage(0);
        stopCountDown();
        onCancelClick();
        return;
    }
    if (m_secondsLeft <= static_cast<float>(m_nextDigit)) {
        char name[32];
        std::snprintf(name, sizeof name, "fuhuo/fh_js_0%d.png", m_nextDigit);
        if (m_timeSp) {
            engine::Sprite* digit = xom_CreateSprite(name);
            if (engine::SpriteFrame* frame = digit->getSpriteFrame()) m_timeSp->setSpriteFrame(frame);
        }
        --m_nextDigit;
    }
}

void GameReliveDialog::noBtnCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3", false);
    stopCountDown();
    onCancelClick();
}

void GameReliveDialog::onCancelClick() {
    if (!m_lastChanceShown) {
        stopCountDown();
        initDoubleReliveView();
        return;
    }
    if (m_dismissed) return;
    m_dismissed = true;
    engine::RefPtr<GameReliveDialog> keep(this);
    if (m_dismissCallback) m_dismissCallback(this);
    removeFromParent();
}

void GameReliveDialog::onVideoBtnCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3", false);
    stopCountDown();
    if (GameData::getInstance()->addVideoMc() != 1) return;
    schedule([this](float elapsed) { updateVideoCallback(elapsed); }, 0.5f, kVideoPollKey);
    GameData::getInstance()->showVideo("GameRelive");
}

void GameReliveDialog::updateVideoCallback(float) {
    GameData* data = GameData::getInstance();
    const int result = data->getVideoCallbackNum();
    if (result == 4) {
        startCountDown();
        data->removeVideoMc();
        unschedule(kVideoPollKey);
    } else if (result == 3) {
        engine::RefPtr<GameReliveDialog> keep(this);
        if (m_confirmCallback) m_confirmCallback(this);
        data->removeVideoMc();
        unschedule(kVideoPollKey);
        removeFromParent();
    }
}
