// HomeLayer: the end of the run. The pause panel, the revival offer after a halting miss, and the
// hand-over to the owner once the run is over.
#include "data/GameData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventKeyboard.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Scheduler.h"
#include "gameplay/BlockSprite.h"
#include "gameplay/GameplayTags.h"
#include "gameplay/HomeLayer.h"
#include "gameplay/HomeLayerShared.h"
#include "gui/xomUIProgressBar.h"
#include "i18n/MultiLangLabelTTF.h"
#include "screens/GameReliveDialog.h"

using engine::Vec2;
using homelayer::format;
using homelayer::setPicture;
using homelayer::swallowAllTouches;
using homelayer::trackEvent;

void HomeLayer::onZtCallback(engine::Ref*) {
    if (isReplay()) {
        // A replay has nothing to pause for: its back button (and Escape) ends it.
        GameData::getInstance()->playEffect("mp3/btn.mp3", false);
        skipReplay();
        return;
    }
    if (m_isStopped) return;
    GameData::getInstance()->playEffect("mp3/btn.mp3", false);
    recordCommand(RunRecord::InputKind::Pause);
    if (!m_isPaused) onStopGame(nullptr);
    showPausePanel();
}

void HomeLayer::showPausePanel() {
    removeChildByName("mResumePrompt");  // the panel says it all
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildByName("mBgLayer")) return;
    engine::Node* mask = create_9scale_mask(scene);
    mask->setName("mBgLayer");
    scene->reorderChild(mask, 1000);
    swallowAllTouches(mask);

    const engine::Size size = mask->getContentSize();
    struct Button {
        float y;
        const char* label;
        void (HomeLayer::*handler)(engine::Ref*);
    };
    const Button buttons[] = {{0.6f, "Continue", &HomeLayer::onJixuCallback},
                              {0.4f, "game_over", &HomeLayer::onBackCallback}};
    for (const Button& b : buttons) {
        auto handler = b.handler;
        MySprite* button = xom_CreateMySprite(
            "fuhuo/fuhuo_btn.png", [this, handler](engine::Ref* s) { (this->*handler)(s); }, 2);
        if (!button) continue;
        button->setPosition(size.width / 2, b.y * size.height);
        mask->addChild(button);
        MultiLangLabelTTF* text = MultiLangLabelTTF::create(b.label, 45, engine::Color3B::WHITE);
        text->setAnchorPoint(Vec2(0.5f, 0.5f));
        text->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        button->addChild(text);
        button->setScale(0);
        button->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f)));
    }
}

void HomeLayer::onJixuCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3", false);
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) scene->removeChildByName("mBgLayer");
    showResumePrompt();
}

bool HomeLayer::onDesktopKey(int keyCode) {
    using Key = engine::EventKeyboard::KeyCode;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The panel's presence in the scene is the state itself; no separate flag has to be kept in
    // step with it.
    const bool panelUp = scene && scene->getChildByName("mBgLayer");
    const auto key = static_cast<Key>(keyCode);
    if (key == Key::KEY_ESCAPE) {
        // The panel is tested first, because a paused run is not a stopped one: without this order
        // a second Escape would put another mask on top of the first.
        if (panelUp) {
            onJixuCallback(nullptr);
        } else if (!m_isStopped) {
            onZtCallback(nullptr);
        } else {
            return false;  // a miss is being dealt with: the revival offer has its own buttons
        }
        return true;
    }
    if ((key == Key::KEY_SPACE || key == Key::KEY_ENTER) && panelUp) {
        onJixuCallback(nullptr);
        return true;
    }
    return false;
}

void HomeLayer::onBackCallback(engine::Ref*) {
    GameData::getInstance()->playEffect("mp3/btn.mp3", false);
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) scene->removeChildByName("mBgLayer");
    recordCommand(RunRecord::InputKind::End);
    onGameOver(0);
}

void HomeLayer::addGameReliveDialog(float) {
    // A replay is decided already: its record holds the revival or the end that came after the miss.
    if (isReplay()) return;
    GameReliveDialog* dialog = GameReliveDialog::create();
    if (!dialog) return;
    trackEvent("SONG_PLAY_REVIVAL");
    trackEvent(format("SONG_PLAY_REVIVAL_%d", m_songId));
    // The dialog decides inside a frame (its video poll, its count-down); the run takes the decision
    // between frames, as it takes touches, so that a replay can give it back at the same moment.
    engine::RefPtr<HomeLayer> self(this);
    dialog->setConfirmCallback([self](engine::Ref*) {
        engine::Scheduler::performFunctionInMainThread([self] {
            if (!self->isRunning()) return;
            self->recordCommand(RunRecord::InputKind::Revive);
            self->onReliveConfirmed(nullptr);
        });
    });
    dialog->setDismissCallback([self](engine::Ref*) {
        engine::Scheduler::performFunctionInMainThread([self] {
            if (!self->isRunning()) return;
            self->recordCommand(RunRecord::InputKind::End);
            self->onReliveCanceled(nullptr);
        });
    });
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    scene->addChild(dialog, 1000);
    if (auto* bar = getChildByName<xomUIProgressBar*>("scoredProgressBar")) {
        dialog->setRunProgress(static_cast<int>(bar->getPercentage()));
    }
    dialog->initView();
}

void HomeLayer::onReliveConfirmed(engine::Ref*) {
    m_showBallBase = true;
    m_isStopped = false;
    if (m_isLongMode) {
        m_lives = gameplay_tag::kHeartCount;
        for (int tag = gameplay_tag::kFirstHeart; tag < gameplay_tag::kFirstHeart + gameplay_tag::kHeartCount; ++tag) {
            if (auto* heart = getChildByTag<engine::Sprite*>(tag)) setPicture(heart, "rondix/yxy_ic_1_2.png");
        }
    }
    ++m_passedCount;
    addScoredLable();

    if (auto* ball = getChildByName<engine::Sprite*>("mCrosshair")) {
        ball->setScale(1);
        if (engine::Node* glow = ball->getChildByName("mCrosshairAc")) {
            glow->stopAllActions();
            glow->setScale(1);
            glow->setPosition(ball->getContentSize().width / 2, ball->getContentSize().height / 2);
            // Stopping the fall stopped the long-mode wobble too; it starts again from the rest point.
            if (m_isLongMode) setTurn(glow);
        }
        if (engine::Node* base = getChildByName("mCrosshairDi")) {
            base->stopAllActions();
            base->setVisible(true);
            base->setPosition(ball->getPositionX(), ball->getPositionY() - 30);
        }
    }
    for (BlockSprite* block : m_blocks) {
        if (block->getBlockStartMove() || block->getBlockVectorNum() < m_jumpIndex - 1) block->setVisible(false);
    }
    showResumePrompt();
}

// A short moment between the last landing and the result: the pillars scroll away and the ball leaves
// beneath it, so the result comes no later than before.
void HomeLayer::showSongComplete() {
    const float W = winW(), H = winH();
    // The burst goes first, so the words stand in front of it.
    if (engine::ParticleSystem* burst = engine::ParticleSystem::create("over/js_xingxing_tx_1.plist")) {
        burst->setPosition(W / 2, 0.6f * H);
        burst->setAutoRemoveOnFinish(true);
        addChild(burst, homelayer::kMomentZ);
    }
    MultiLangLabelTTF* done = MultiLangLabelTTF::create("Song complete", 64, engine::Color3B(165, 233, 255));
    done->setName("mSongComplete");
    done->setAnchorPoint(Vec2(0.5f, 0.5f));
    done->setFitWidth(W - 80);
    done->setPosition(W / 2, 0.6f * H);
    // A dark edge keeps the words readable over the bright pillars.
    done->enableOutline(engine::Color4B(11, 11, 43, 255), 4);
    addChild(done, homelayer::kMomentZ);
    done->setScale(0);
    done->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 1.15f), engine::ScaleTo::create(0.1f, 1.0f),
                                              engine::DelayTime::create(0.9f), engine::FadeOut::create(0.3f),
                                              engine::RemoveSelf::create()}));
}

void HomeLayer::onReliveCanceled(engine::Ref*) {
    onGameOver(0);
}

void HomeLayer::onGameOver(float) {
    m_isStopped = true;
    removeChildByName("mResumePrompt");
    releaseClock();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    if (isReplay()) {
        // A replay shows no interstitial: it goes straight to its owner.
        closeReplay();
        GameCallBack();
        return;
    }
    finishRecord();
    // The interstitial may close after the layer is gone; the continuation keeps it alive until then.
    engine::RefPtr<HomeLayer> self(this);
    GameData::getInstance()->showInterstitialAd([self] { self->GameCallBack(); });
}

// Hands the run over once only; m_isOverHandled turns any repeat into nothing. The layer is pushed
// ten screen widths aside and hidden, but it is left to the owner to remove.
void HomeLayer::GameCallBack() {
    if (m_isOverHandled) return;
    m_isOverHandled = true;
    setPosition(10 * winW(), winH());
    setVisible(false);
    // The run's backdrop is not drawn again (a new run builds its own layer): it goes before the song
    // list's comes back, so the two are never held together.
    if (auto* bg = getChildByName<engine::Sprite*>("mBg"); bg && bg->getTexture()) bg->getTexture()->unload();
    // Has to come before the callback, since the owner may detach this layer there and the parent
    // would be gone.
    GameData::getInstance()->setBgCovered(getParent(), false);
    if (m_overGameCallback) {
        // Taken out first: the owner may remove (and so free) this layer from inside the call.
        auto callback = std::move(m_overGameCallback);
        // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly.
        // The reference taken next keeps the layer alive until the callback has returned.
        m_overGameCallback = nullptr;
        engine::RefPtr<HomeLayer> keep(this);
        callback(nullptr);
    }
}
