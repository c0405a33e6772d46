// The coin-collect animation that credits a reward: coins burst out around a start point, hang there a
// moment and fly to an end point (normally the top bar's gold icon); when the last one lands the gold is
// credited and "UpdateGold" posted, and the dialog removes itself.
//
// Lifetime: an engine node (create() answers it autoreleased). The owner adds it to a scene, sets the
// fields and calls initView(). Pushing a scene over it pauses the coins; removing it before the last
// coin lands still credits the reward, once. Main thread only.
#pragma once

#include <functional>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

enum LOTTERY_REWARD_TYPE {
    LOTTERY_REWARD_TYPE_NONE = 0,
    LOTTERY_REWARD_TYPE_DIAMOND = 1,
    LOTTERY_REWARD_TYPE_GOLD = 2,
};

class CollectRewardDialog : public engine::Node {
public:
    using Callback = std::function<void(engine::Ref* dialog)>;

    static CollectRewardDialog* create(LOTTERY_REWARD_TYPE type, int count);

    virtual LOTTERY_REWARD_TYPE getRewardType() const { return m_rewardType; }
    virtual void setRewardType(LOTTERY_REWARD_TYPE type) { m_rewardType = type; }
    virtual int getRewardCount() const { return m_rewardCount; }
    virtual void setRewardCount(int count) { m_rewardCount = count; }
    /// When set, the dialog swallows every touch while it exists (nothing is drawn for it).
    virtual bool getHasBgMarsk() const { return m_hasBgMarsk; }
    virtual void setHasBgMarsk(bool on) { m_hasBgMarsk = on; }
    /// When set, the reward is added to the player's gold at the end.
    virtual bool getNeedSaveRewardResult() const { return m_needSaveRewardResult; }
    virtual void setNeedSaveRewardResult(bool on) { m_needSaveRewardResult = on; }
    /// World coordinates.
    virtual engine::Vec2 getInitPos() const { return m_initPos; }
    virtual void setInitPos(const engine::Vec2& position) { m_initPos = position; }
    virtual engine::Vec2 getEndPos() const { return m_endPos; }
    virtual void setEndPos(const engine::Vec2& position) { m_endPos = position; }
    /// Seconds before the first coin leaves and before the coin sound.
    virtual float getDelayTimes() const { return m_delayTimes; }
    virtual void setDelayTimes(float seconds) { m_delayTimes = seconds; }

    void setFinishCallback(Callback callback) { m_finishCallback = std::move(callback); }
    void setProcessCallback(Callback callback) { m_processCallback = std::move(callback); }
    /// Told when the touch guard (HasBgMarsk) takes a touch; the touch stays swallowed.
    void setTouchCallback(Callback callback) { m_touchCallback = std::move(callback); }

    /// Builds the coins and starts them.
    virtual void initView();
    /// A coin other than the last has landed.
    void onProcess();
    /// The last coin has landed: credits, notifies, calls back and removes the dialog.
    void onFinished();
    void onDelayPlaySound(float elapsed);
    /// Lands every coin now (a player's tap skips the flight): credits, notifies, calls back and goes.
    void finishNow();

    /// Coins made by initView() (6 to 8).
    int getCoinCount() const { return m_coinCount; }
    bool isFinished() const { return m_finished; }

    void cleanup() override;

private:
    CollectRewardDialog() = default;
    void credit();

    LOTTERY_REWARD_TYPE m_rewardType = LOTTERY_REWARD_TYPE_NONE;
    int m_rewardCount = 0;
    bool m_hasBgMarsk = true;
    bool m_needSaveRewardResult = true;
    engine::Vec2 m_initPos;
    engine::Vec2 m_endPos;
    float m_delayTimes = 0;
    int m_coinCount = 0;
    bool m_started = false;
    bool m_credited = false;
    bool m_finished = false;
    Callback m_finishCallback;
    Callback m_processCallback;
    Callback m_touchCallback;
};
