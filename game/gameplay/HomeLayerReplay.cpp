// HomeLayer: the run's inputs. A live run records every frame's time step and what came before it (the
// touches the layer heard, and the pause, revival and end commands from outside); a replay feeds the same
// back through the same handlers, each before the frame it came before, and takes its frames' time steps
// from the record in place of the clock's.
#include <climits>

#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/platform/Director.h"
#include "engine/services/Scheduler.h"
#include "gameplay/HomeLayer.h"

using Kind = RunRecord::InputKind;

float HomeLayer::urand(float a, float b) {
    return static_cast<float>(m_random.real(a, b));
}

int HomeLayer::irand(int a, int b) {
    return m_random.integer(a, b);
}

void HomeLayer::setReplay(std::shared_ptr<const RunRecord> record) {
    m_replay = std::move(record);
}

RunRecord::Summary HomeLayer::getSummary() const {
    RunRecord::Summary s;
    s.passed = m_passedCount;
    s.blocks = m_blockCount;
    s.stars = m_starCount;
    s.diamonds = m_diamondCount;
    s.perfect = m_tally.getPerfect();
    s.good = m_tally.getGood();
    s.miss = m_tally.getMiss();
    s.streak = m_tally.getLongestStreak();
    s.hash = m_timelineHash;
    return s;
}

// Called first thing when the view is built: every random draw of the run comes after the seed.
void HomeLayer::startRecordOrReplay() {
    if (m_replay) {
        m_runSeed = m_replay->getSeed();
        m_random.seed(m_runSeed);
        // Owned by a member's address, not the layer's: the run's own clock filter never clears it.
        engine::Director::getInstance()->setFrameTimeFilter(&m_replayFrame,
                                                            [this](float dt) { return replayFrame(dt); });
        return;
    }
    // Drawn from the shared generator, so a seeded program (--seed, the tests) still plays the same run.
    m_runSeed = static_cast<uint32_t>(engine::Random::shared().integer(INT_MIN, INT_MAX));
    m_random.seed(m_runSeed);
    m_record = std::make_shared<RunRecord>(GameData::getInstance()->getCurSong(), m_runSeed);
    m_record->setFrameInterval(engine::Director::getInstance()->getAnimationInterval());
    m_recordOpen = true;
    // After the actions and before every timer: a frame is recorded before the run's own update in it.
    scheduleUpdateWithPriority(engine::Scheduler::PRIORITY_SYSTEM + 1);
}

void HomeLayer::update(float dt) {
    if (m_recordOpen) m_record->addFrame(dt);
}

void HomeLayer::recordTouch(Kind kind, engine::Touch* touch) {
    if (!m_recordOpen || !touch) return;
    auto it = m_fingers.find(touch->getId());
    int finger = 0;
    if (it != m_fingers.end()) {
        finger = it->second;
    } else {
        // The lowest finger number no touch that is down holds.
        for (bool taken = true; taken && finger < RunRecord::kFingers; finger += taken ? 1 : 0) {
            taken = false;
            for (const auto& entry : m_fingers) taken = taken || entry.second == finger;
        }
        m_fingers[touch->getId()] = finger;
    }
    m_record->addInput(kind, finger, touch->getLocation(), touch->getPreviousLocation());
    if (kind == Kind::Ended || kind == Kind::Cancelled) m_fingers.erase(touch->getId());
}

void HomeLayer::recordCommand(Kind kind) {
    if (m_recordOpen) m_record->addInput(kind, 0);
}

void HomeLayer::finishRecord() {
    if (!m_recordOpen) return;
    m_recordOpen = false;
    unscheduleUpdate();
    m_record->finish();
    m_record->setSummary(getSummary());
}

// The replay's frame-time filter: the inputs that came before this frame, then the frame's own step.
float HomeLayer::replayFrame(float dt) {
    // Off the stage nothing of the run moves: the record waits for it. Once over, time is the clock's again.
    if (m_replayEnded || !isRunning()) return dt;
    m_inReplayFrame = true;
    if (m_replayFrame >= m_replay->getFrameCount()) {
        engine::log("gameplay/HomeLayer: the replay of song %d ran out of frames before its run ended",
                    m_replay->getSongId());
        m_replayDiverged = true;
        onGameOver(0);
        m_inReplayFrame = false;
        return dt;
    }
    const std::vector<RunRecord::Input>& inputs = m_replay->getInputs();
    while (!m_replayEnded && m_replayInput < inputs.size() && inputs[m_replayInput].frame == m_replayFrame) {
        playInput(inputs[m_replayInput++]);
    }
    m_inReplayFrame = false;
    return m_replay->getFrameStep(m_replayFrame++);
}

void HomeLayer::playInput(const RunRecord::Input& input) {
    if (input.kind <= Kind::Cancelled) {
        engine::RefPtr<engine::Touch>& touch = m_replayTouches[input.finger];
        if (!touch) {
            auto* made = new engine::Touch();
            touch = made;
            made->release();
        }
        // The touch's delta is what steers: its previous point is set as the record has it.
        touch->setTouchInfo(input.finger, input.previous, true);
        if (input.kind != Kind::Began) touch->setTouchInfo(input.finger, input.point, false);
        switch (input.kind) {
            case Kind::Began:
                onTouchBegan(touch.get(), nullptr);
                break;
            case Kind::Moved:
                onTouchMoved(touch.get(), nullptr);
                break;
            case Kind::Ended:
                onTouchEnded(touch.get(), nullptr);
                break;
            default:
                onTouchCancelled(touch.get(), nullptr);
                break;
        }
        return;
    }
    switch (input.kind) {
        case Kind::Pause:
            onStopGame(nullptr);
            break;
        case Kind::Revive:
            onReliveConfirmed(nullptr);
            break;
        default:
            onGameOver(0);
            break;
    }
}

void HomeLayer::skipReplay() {
    if (!m_replay || m_replayEnded) return;
    m_replaySkipped = true;
    onGameOver(0);
}

// The replay is over (by itself, cut short, or out of frames). One that played to its end and came out
// another way than its record says so: the record is kept, but it no longer is the run it was.
void HomeLayer::closeReplay() {
    if (m_replayEnded) return;
    m_replayEnded = true;
    releaseReplayClock();
    if (m_replaySkipped || m_replayDiverged) return;
    const RunRecord::Summary now = getSummary();
    const RunRecord::Summary& then = m_replay->getSummary();
    m_replayDiverged = now.passed != then.passed || now.blocks != then.blocks || now.stars != then.stars ||
                       now.diamonds != then.diamonds || now.perfect != then.perfect || now.good != then.good ||
                       now.miss != then.miss || now.streak != then.streak || now.hash != then.hash;
    if (m_replayDiverged) {
        engine::log(
            "gameplay/HomeLayer: the replay of song %d went another way: %d of %d passed (recorded %d), "
            "timeline %016llx (recorded %016llx)",
            m_replay->getSongId(), now.passed, now.blocks, then.passed, static_cast<unsigned long long>(now.hash),
            static_cast<unsigned long long>(then.hash));
    }
}

// The filter cannot go while the director is inside it; it passes time through once the replay is over and
// goes when the layer leaves the stage.
void HomeLayer::releaseReplayClock() {
    if (m_replay && !m_inReplayFrame) engine::Director::getInstance()->clearFrameTimeFilter(&m_replayFrame);
}
