/*
 * Offers to continue a run by watching a video, in two steps: a panel with a count-down and, once
 * that is declined or runs out, a last-chance panel with the run's progress in percent. Declining
 * the second one calls the dismiss callback and removes the dialog. The video button on either
 * panel starts a poll: result 3 calls the confirm callback and removes the dialog, result 4 starts
 * the count-down again. Two named schedules carry the count-down and the poll, and
 * m_lastChanceShown decides what declining means.
 */
#include "screens/GameReliveDialog.h"

#include <cstdio>

#include "data/GameData.h"
#include "data/MySprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MySelfLabelTTF.h"

namespace {

// The two keys name the schedules and also serve as state: isCountingDown() and
// isWaitingForVideo() only ask whether the key is scheduled, so there is no separate flag to keep
// in step.
constexpr const char* kCountDownKey = "GameReliveDialog.onCountingDown";
constexpr const char* kVideoPollKey = "GameReliveDialog.updateVideoCallback";
constexpr float kVideoPollSeconds = 0.5f;
const engine::Color4B kShadow(255, 255, 255, 255);
const engine::Size kShadowOffset(2, 0);

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

/// Where both buttons stand: the video button in the middle, the decline button 275 to its left.
float buttonRowY() {
    // In a window 1280 high this gives 384 - 80 = 304.
    return 0.3f * winSize().height - 80;
}

engine::ActionInterval* popIn() {
    return engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 0.8f),
                                    engine::ScaleTo::create(0.1f, 1.0f));
}

// During the 2 s delay the node keeps the scale it was given: at 0 it stays hidden, at 1 it stands
// still and then bounces. Either way it settles at 1.0 after 2.4 s.
engine::ActionInterval* delayedPop() {
    return engine::Sequence::create(engine::DelayTime::create(2.0f), engine::ScaleTo::create(0.2f, 1.2f),
                                    engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f));
}

// One round takes 1.2 s and swings 2.5 percent either way. The steps aim at absolute scales, so
// the node's starting scale matters only for the first of them.
engine::Action* pulse() {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.025f), engine::ScaleTo::create(0.3f, 1.0f),
                                 engine::ScaleTo::create(0.3f, 0.975f), engine::ScaleTo::create(0.3f, 1.0f)));
}

/// A translated label whose own text carries the colour, so that a white shadow stays white.
MultiLangLabelTTF* createText(const char* key, float size, const engine::Color3B& color, bool whiteShadow) {
    MultiLangLabelTTF* label = MultiLangLabelTTF::create(key, size, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                                         engine::TextVAlignment::CENTER);
    // The localised labels start anchored at their corner; every text here is placed by its middle.
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setTextColor(engine::Color4B(color.r, color.g, color.b, 255));
    if (whiteShadow) label->enableShadow(kShadow, kShadowOffset);
    return label;
}

}  // namespace

GameReliveDialog* GameReliveDialog::create() {
    auto* dialog = new GameReliveDialog();
    return engine::autoreleased(dialog, dialog->init());
}

bool GameReliveDialog::isCountingDown() const {
    return isScheduled(kCountDownKey);
}
bool GameReliveDialog::isWaitingForVideo() const {
    return isScheduled(kVideoPollKey);
}

void GameReliveDialog::initView() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->removeChildByName("mBgLayer");
    }

    auto* blocker = engine::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // Claims the touches that the dialog's own buttons do not take, so nothing behind it can be
    // operated meanwhile.
    blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, this);
    // A desktop's Escape declines, as the no button does; never while a video is being watched.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        if (code != engine::EventKeyboard::KeyCode::KEY_ESCAPE) return;
        // Escape is consumed even when it then does nothing, so that listeners further back do not
        // act on it. Other keys have already been let through.
        event->stopPropagation();
        if (!isScheduled(kVideoPollKey) && !m_dismissed) noBtnCallback(nullptr);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    engine::Node* panel = addPanel("topPNG");
    engine::Node* group = addCounterGroup(panel, "fuhuo/H_sec_4.png");
    // addCounterGroup() names the inner sprite after its picture path, so this string must equal
    // the one passed above. Otherwise the lookup finds nothing and addTitle() has no node to
    // measure.
    engine::Node* ringBack = group->getChildByName("fuhuo/H_sec_4.png");
    const engine::Vec2 middle = centreOf(group);

    m_counterProgress = engine::ProgressTimer::create(xom_CreateSprite("fuhuo/H_sec_3.png"));
    m_counterProgress->setName("mCounterProgress");
    m_counterProgress->setType(engine::ProgressTimer::Type::RADIAL);
    m_counterProgress->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_counterProgress->setReverseDirection(true);
    // Starts full; onCountingDown() then lowers it in steps of 20.
    m_counterProgress->setPercentage(100);
    m_counterProgress->setPosition(middle);
    group->addChild(m_counterProgress);

    m_timeSp = xom_CreateSprite("fuhuo/fh_js_05.png");
    m_timeSp->setName("mTimeSp");
    m_timeSp->setPosition(middle);
    group->addChild(m_timeSp);

    addTitle(group, ringBack, "not_giveup", engine::Color3B(76, 186, 255), 20);

    startCountDown();

    engine::Node* video = addVideoButton(panel, "fuhuo/fh_bt_1.png", engine::Color3B(77, 96, 238));
    // The pulse is already attached, so from scale 0 its first step makes the button grow in over
    // 0.3 s. The last-chance panel skips this and shows its button at once.
    if (video) video->setScale(0);
    addNoButton(panel, false);
}

void GameReliveDialog::initDoubleReliveView() {
    // From here on onCancelClick() dismisses the dialog instead of opening this panel again.
    m_lastChanceShown = true;
    // Hidden, not removed: m_counterProgress and m_timeSp belong to this panel, and
    // onCountingDown() still reaches for them.
    if (engine::Node* first = getChildByName("topPNG")) first->setVisible(false);

    engine::Node* panel = addPanel("topPNG1");
    engine::Node* group = addCounterGroup(panel, "fuhuo/H_sec_2.png");
    engine::Node* ringBack = group->getChildByName("fuhuo/H_sec_2.png");
    const engine::Vec2 middle = centreOf(group);
    addTitle(group, ringBack, "last_chance", engine::Color3B::WHITE, 0);

    // A run that rounds to 100 is shown as 99%, in the text and on the ring alike, so a run that
    // was not finished does not look complete.
    if (m_runProgress > 99) m_runProgress = 99;
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", m_runProgress);
    MySelfLabelTTF* percent = MySelfLabelTTF::create(text, 109, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                                     engine::TextVAlignment::CENTER);
    percent->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    percent->enableShadow(kShadow, kShadowOffset);
    percent->setPosition(middle);
    group->addChild(percent, 1);

    engine::ProgressTimer* ring = engine::ProgressTimer::create(xom_CreateSprite("fuhuo/H_sec_1.png"));
    ring->setType(engine::ProgressTimer::Type::RADIAL);
    ring->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    ring->setPercentage(static_cast<float>(m_runProgress));
    ring->setPosition(middle);
    group->addChild(ring);

    const engine::Size win = winSize();
    // The width of 450 makes a long translation wrap instead of running past the buttons' area.
    MultiLangLabelTTF* warning = MultiLangLabelTTF::create(
        "lose_progress", 36, engine::Size(450, 0), engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    warning->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    warning->setColor(kWarningColor);
    warning->setPosition(0.5f * win.width, 0.3f * win.height + 65);
    panel->addChild(warning);

    addVideoButton(panel, "fuhuo/fh_bt_2.png", engine::Color3B(242, 84, 244));
    addNoButton(panel, true);
}

// Called each frame. Sound and ring go by the time left before this frame's dt is taken off, the
// digit by the time after it. Either counter moves at most one step per call, so a long frame is
// caught up over the next ones.
void GameReliveDialog::onCountingDown(float dt) {
    const float before = m_secondsLeft;
    if (m_nextTick >= 2 && before < static_cast<float>(m_nextTick)) {
        GameData::getInstance()->playEffect("mp3/daojishi1.mp3");
        // With m_nextTick at 4, the first call that finds less than 4 s left sets the ring to 80;
        // the next step then waits for less than 3 s.
        if (m_counterProgress) m_counterProgress->setPercentage(static_cast<float>(m_nextTick * 20));
        --m_nextTick;
    } else if (m_nextTick == 1 && before < 1) {
        // The last second has a sound of its own. Setting m_nextTick to 0 closes both branches, so
        // it plays once.
        GameData::getInstance()->playEffect("mp3/daojishi5.mp3");
        if (m_counterProgress) m_counterProgress->setPercentage(20);
        m_nextTick = 0;
    }

    m_secondsLeft -= dt;
    if (m_secondsLeft <= 0) {
        if (m_counterProgress) m_counterProgress->setPercentage(0);
        // Stopped before onCancelClick(), which opens the last-chance panel or takes the dialog
        // away. The return keeps the digit code below from running after that.
        stopCountDown();
        onCancelClick();
        return;
    }
    // With m_nextDigit at 3, a frame that takes the time from 3.01 to 2.99 loads
    // fuhuo/fh_js_03.png, and the next change waits for 2 s.
    if (m_nextDigit >= 1 && m_secondsLeft <= static_cast<float>(m_nextDigit)) {
        char name[32];
        std::snprintf(name, sizeof name, "fuhuo/fh_js_0%d.png", m_nextDigit);
        if (engine::SpriteFrame* frame = xom_GetSpriteFrame(name); frame && m_timeSp) {
            m_timeSp->setSpriteFrame(frame);
        } else {
            engine::log("screens/GameReliveDialog: no picture %s for the count-down", name);
        }
        // Counts on even if the picture was not found: the old digit stays and the log gets one
        // line, not one per frame.
        --m_nextDigit;
    }
}

void GameReliveDialog::onVideoBtnCallback(engine::Ref*) {
    GameData* data = GameData::getInstance();
    data->playEffect("mp3/btn.mp3");
    stopCountDown();
    if (data->addVideoMc() != 1) return;
    // The result is picked up by this poll twice a second. While its key is scheduled, Escape does
    // not decline.
    schedule([this](float elapsed) { updateVideoCallback(elapsed); }, kVideoPollSeconds, kVideoPollKey);
    data->showVideo("GameRelive");
}

void GameReliveDialog::noBtnCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3");
    stopCountDown();
    onCancelClick();
}

// Declining by button or Escape and an expired count-down all end here. The first time it leads to
// the last-chance panel; after that it closes the dialog.
void GameReliveDialog::onCancelClick() {
    if (!m_lastChanceShown) {
        stopCountDown();
        initDoubleReliveView();
        return;
    }
    if (m_dismissed) return;
    // Set before the callback, so a call that comes back in here returns at the check above. The
    // extra reference keeps the dialog alive if the callback removes it.
    m_dismissed = true;
    engine::RefPtr<GameReliveDialog> keep(this);
    if (m_dismissCallback) m_dismissCallback(this);
    removeFromParent();
}

// Results other than 3 and 4 leave the poll running for another half second.
void GameReliveDialog::updateVideoCallback(float) {
    GameData* data = GameData::getInstance();
    const int result = data->getVideoCallbackNum();
    if (result == 4) {
        startCountDown();
        data->removeVideoMc();
        unschedule(kVideoPollKey);
    } else if (result == 3) {
        engine::RefPtr<GameReliveDialog> keep(this);
        // Cancelled before the confirm callback, so one success cannot be reported twice. The
        // reference taken above lets the remaining lines run even if the callback removes the
        // dialog.
        unschedule(kVideoPollKey);
        if (m_confirmCallback) m_confirmCallback(this);
        data->removeVideoMc();
        removeFromParent();
    }
}

void GameReliveDialog::onExit() {
    // Taken off its scene, the dialog cancels its count-down and its video poll. When its scene is only
    // covered (the rewarded video's placeholder is pushed over it) both wait, paused, for it to come back.
    engine::Scene* scene = getScene();
    if (!scene || scene == engine::Director::getInstance()->getRunningScene()) unscheduleAllCallbacks();
    engine::Node::onExit();
}

void GameReliveDialog::startCountDown() {
    // Scheduled without an interval, so it runs every frame and dt carries the time that has
    // really passed.
    schedule([this](float dt) { onCountingDown(dt); }, kCountDownKey);
}

void GameReliveDialog::stopCountDown() {
    // Drops only the schedule. m_secondsLeft, m_nextTick and m_nextDigit keep their values, so a
    // later startCountDown() goes on from there and does not begin anew.
    unschedule(kCountDownKey);
}

engine::Node* GameReliveDialog::addPanel(const char* name) {
    const engine::Size win = winSize();
    engine::Scale9Sprite* panel = engine::Scale9Sprite::create("mask9.png", engine::Rect(2, 2, 2, 2));
    if (!panel) {
        engine::log("screens/GameReliveDialog: mask9.png is missing; the panel is not dimmed");
        // An empty sprite stands in, so callers get a usable panel either way. Being window-sized
        // and centred, it lets its children be placed in window coordinates.
        panel = engine::Scale9Sprite::create();
    }
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setContentSize(win);
    panel->setPosition(win.width / 2, win.height / 2);
    panel->setOpacity(kPanelOpacity);
    panel->setName(name);
    addChild(panel);
    return panel;
}

engine::Node* GameReliveDialog::addCounterGroup(engine::Node* panel, const char* centre) {
    const engine::Size win = winSize();
    engine::Sprite* group = xom_CreateSprite("fuhuo/fh_pic_1.png");
    group->setName("counterBg");
    group->setPosition(0.5f * win.width, 0.56f * win.height);
    // Opacity does not cascade, so only the group's own picture disappears.
    group->setOpacity(0);
    // The starting scale for popIn(). The ring, digit and title are children of the group, so they
    // bounce in with it.
    group->setScale(0.3f);
    group->runAction(popIn());
    panel->addChild(group);

    engine::Sprite* inner = xom_CreateSprite(centre);
    inner->setName(centre);
    inner->setPosition(centreOf(group));
    group->addChild(inner);
    return group;
}

void GameReliveDialog::addTitle(engine::Node* group, engine::Node* centre, const char* key,
                                const engine::Color3B& color, float xOffset) {
    // The upper edge of the centre picture, assuming that it is anchored in its middle. At y 200
    // and 300 high the edge is 350, which puts the ribbon at 410 and the title at 470.
    const float top = centre->getPositionY() + centre->getContentSize().height / 2;
    engine::Sprite* ribbon = xom_CreateSprite("over/js3_bg_2.png");
    ribbon->setPosition(centre->getPositionX(), top + 60);
    group->addChild(ribbon);

    MultiLangLabelTTF* title = createText(key, 72, color, true);
    title->setPosition(centre->getPositionX() + xOffset, top + 120);
    group->addChild(title);
}

engine::Node* GameReliveDialog::addVideoButton(engine::Node* panel, const char* picture,
                                               const engine::Color3B& labelColor) {
    const engine::Size win = winSize();
    MySprite* button = xom_CreateMySprite(
        picture, [this](engine::Ref* sender) { onVideoBtnCallback(sender); }, kClickEffectScale);
    // Callers get null when the picture is missing and must test for it before using the button,
    // as initView() does.
    if (!button) {
        engine::log("screens/GameReliveDialog: no video button picture %s", picture);
        return nullptr;
    }
    button->setName("videoBtn");
    button->setPosition(0.5f * win.width, buttonRowY());
    button->runAction(pulse());
    panel->addChild(button);

    const engine::Size size = button->getContentSize();
    engine::Sprite* icon = xom_CreateSprite("fuhuo/js_bt_11_3.png");
    icon->setAnchorPoint(engine::Vec2(1, 0.5f));
    MultiLangLabelTTF* text = createText("Continue", 62, labelColor, false);
    text->setAnchorPoint(engine::Vec2(0, 0.5f));
    MultiLangLabelTTF* highlight = createText("Continue", 62, engine::Color3B::WHITE, false);
    highlight->setAnchorPoint(engine::Vec2(0, 0.5f));

    constexpr float gap = 15;
    // Centres icon and text as one block. For a button 400 wide, an icon of 60 and a text of 225
    // the block is 300, so iconRight is 50 + 60 = 110 and the text runs from 125 to 350, leaving
    // 50 on both sides.
    const float width = icon->getContentSize().width + gap + text->getContentSize().width;
    const float iconRight = (size.width - width) / 2 + icon->getContentSize().width;
    icon->setPosition(iconRight, size.height / 2);
    text->setPosition(iconRight + gap, size.height / 2);
    // The white copy lies 2 units left of the coloured text and above it, so the colour shows as
    // an edge on the right.
    highlight->setPosition(iconRight + gap - 2, size.height / 2);
    button->addChild(icon);
    button->addChild(text);
    button->addChild(highlight, 1);
    return button;
}

engine::Node* GameReliveDialog::addNoButton(engine::Node* panel, bool shownAtOnce) {
    const engine::Size win = winSize();
    MySprite* button = xom_CreateMySprite(
        "fuhuo/fhVIP_bt_1.png", [this](engine::Ref* sender) { noBtnCallback(sender); }, kClickEffectScale);
    if (!button) {
        engine::log("screens/GameReliveDialog: no decline button picture");
        return nullptr;
    }
    button->setName("noBtn");
    button->setPosition(0.5f * win.width - 275, buttonRowY());
    // On the first panel the button starts at 0 and appears only after delayedPop()'s 2 s, which
    // leaves the video offer alone at first. On the last-chance panel it is there from the start
    // and merely bounces later.
    button->setScale(shownAtOnce ? 1.0f : 0.0f);
    button->runAction(delayedPop());
    panel->addChild(button);
    return button;
}
