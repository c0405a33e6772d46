#include "screens/CollectRewardDialog.h"

#include <vector>

#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"

namespace {

constexpr const char* kSoundKey = "CollectRewardDialog.onDelayPlaySound";
constexpr int kRandomMax = 2147483647;

// Where the coins burst to around the start point; each coin takes a different one.
const engine::Vec2 kBurstOffsets[] = {{-140, 100}, {-144, -32}, {-110, -120}, {30, -150}, {144, -86},
                                      {150, 32},   {116, 138},  {30, 156},    {-40, 136}};

int randomIndex() {
    return engine::random_int(0, kRandomMax);
}

}  // namespace

CollectRewardDialog* CollectRewardDialog::create(LOTTERY_REWARD_TYPE type, int count) {
    auto* dialog = new CollectRewardDialog();
    dialog->setRewardType(type);
    dialog->setRewardCount(count);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    dialog->m_initPos = engine::Vec2(win.width / 2, win.height / 2 - 250);
    dialog->m_endPos = engine::Vec2(win.width / 2, win.height / 2 - 560);
    return engine::autoreleased(dialog, dialog->init());
}

void CollectRewardDialog::initView() {
    if (m_started) return;
    m_started = true;

    if (m_hasBgMarsk) {
        auto* guard = engine::EventListenerTouchOneByOne::create();
        guard->setSwallowTouches(true);
        guard->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            if (m_touchCallback) {
                engine::RefPtr<CollectRewardDialog> keep(this);  // the callback may land the coins at once
                m_touchCallback(this);
            }
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(guard, this);
    }

    // The points are in world space; the coins live in this node's.
    const engine::Vec2 start = convertToNodeSpace(m_initPos);
    const engine::Vec2 end = convertToNodeSpace(m_endPos);
    std::vector<engine::Vec2> offsets(std::begin(kBurstOffsets), std::end(kBurstOffsets));
    const int last = randomIndex() % 3 + 5;
    m_coinCount = last + 1;
    for (int i = 0; i <= last; ++i) {
        const size_t pick = static_cast<size_t>(randomIndex()) % offsets.size();
        const engine::Vec2 offset = offsets[pick];
        offsets.erase(offsets.begin() + static_cast<std::ptrdiff_t>(pick));

        engine::Sprite* coin = xom_CreateSprite("song/gold2.png");
        coin->setPosition(start);
        coin->setOpacity(0);
        addChild(coin);

        const float delay = 0.07f * static_cast<float>(i) + m_delayTimes;
        engine::FiniteTimeAction* landed = i < last ? engine::CallFunc::create([this] { onProcess(); })
                                                    : engine::CallFunc::create([this] { onFinished(); });
        coin->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::Spawn::create(engine::FadeIn::create(0.3f), engine::MoveTo::create(0.3f, start + offset * 0.85f)),
            engine::MoveBy::create(0.3f, offset * 0.2f), engine::DelayTime::create(0.03f),
            engine::MoveTo::create(0.3f, end), landed, engine::FadeOut::create(0.01f)));

        // A quick blink while the coin hangs in the air, just before it flies.
        const float blinkOut = static_cast<float>(engine::random_int(4, 7)) / 100;
        const float blinkIn = static_cast<float>(engine::random_int(4, 7)) / 100;
        coin->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay + 0.62f), engine::FadeOut::create(blinkOut),
            engine::DelayTime::create(0.31f - blinkOut - 2 * blinkIn), engine::FadeIn::create(blinkIn)));
    }

    scheduleOnce([this](float elapsed) { onDelayPlaySound(elapsed); }, m_delayTimes, kSoundKey);
}

void CollectRewardDialog::onProcess() {
    if (m_processCallback) m_processCallback(this);
}

void CollectRewardDialog::onFinished() {
    if (m_finished) return;
    m_finished = true;
    engine::RefPtr<CollectRewardDialog> keep(this);
    credit();
    if (m_finishCallback) m_finishCallback(this);
    removeFromParent();
}

void CollectRewardDialog::finishNow() {
    if (!m_started || m_finished) return;
    // The coins' sound belongs to the gold arriving, so it is heard now rather than never.
    if (isScheduled(kSoundKey)) {
        unschedule(kSoundKey);
        onDelayPlaySound(0);
    }
    onFinished();
}

void CollectRewardDialog::onDelayPlaySound(float) {
    GameData::getInstance()->playEffect("mp3/gold.mp3");
}

void CollectRewardDialog::cleanup() {
    // Taken away before the last coin landed (its screen closed, the scene changed): the reward was
    // earned all the same and is credited now, once. Nothing is called back: the owner is leaving. When
    // the game data is already gone, the process is ending and there is nothing left to credit.
    if (m_started && !m_finished) {
        m_finished = true;
        if (GameData::peekInstance()) credit();
    }
    engine::Node::cleanup();
}

void CollectRewardDialog::credit() {
    if (m_credited || m_rewardType != LOTTERY_REWARD_TYPE_GOLD) return;
    m_credited = true;
    GameData* data = GameData::getInstance();
    if (m_rewardCount != 0 && m_needSaveRewardResult) data->setGoldNum(data->getGoldNum() + m_rewardCount);
    engine::NotificationCenter::getInstance()->postNotification("UpdateGold");
}
