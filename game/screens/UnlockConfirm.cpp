/*
 * Swaps labels on a song row's buttons. ask() hides the price parts and adds a named question
 * label, and restore() takes that label away and shows the price again. The label's presence is
 * the only record that a button is asking, so no flag has to be kept in step. No timer runs here
 * for the question: the caller has to call restore() when it lapses. celebrate() works apart from
 * these on the play button and cleans up after itself.
 */
#include "screens/UnlockConfirm.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "i18n/MultiLangLabelTTF.h"

namespace {
constexpr const char* kAskLabel = "mAskLabel";
constexpr const char* kUnlockedLabel = "mUnlockedLabel";
constexpr float kMargin = 22;  // the label keeps clear of the pill's rounded ends
const engine::Color3B kGoldLight(255, 243, 176);

MultiLangLabelTTF* centredLabel(engine::Node* button, const char* key, float size, const engine::Color3B& colour) {
    MultiLangLabelTTF* label = MultiLangLabelTTF::create(key, size, colour);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // Long translations are fitted to what remains inside the margin: a button 150 wide leaves 128
    // for the text.
    label->setFitWidth(button->getContentSize().width - kMargin);
    label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(label, 2);
    return label;
}

void showPrice(engine::Node* gold, bool visible) {
    // Either part may be absent from a button; it is then skipped.
    for (const char* part : {"mGoldIcon", "mGoldlabel"}) {
        if (engine::Node* node = gold->getChildByName(part)) node->setVisible(visible);
    }
}
}  // namespace

void UnlockConfirm::ask(engine::Node* gold) {
    // A second call while the question stands does nothing, otherwise two labels of the same name
    // would lie on top of each other.
    if (!gold || isAsking(gold)) return;
    showPrice(gold, false);
    MultiLangLabelTTF* question = centredLabel(gold, "Unlock?", 32, engine::Color3B::WHITE);
    question->setName(kAskLabel);
    // A calm beat draws the eye to the button that now waits for a second tap.
    question->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.35f, 1.08f), engine::ScaleTo::create(0.35f, 1.0f))));
}

void UnlockConfirm::restore(engine::Node* gold) {
    if (!gold) return;
    gold->removeChildByName(kAskLabel);
    showPrice(gold, true);
}

bool UnlockConfirm::isAsking(const engine::Node* gold) {
    return gold && gold->getChildByName(kAskLabel);
}

void UnlockConfirm::celebrate(engine::Node* bg) {
    engine::Node* start = bg ? bg->getChildByName("Start") : nullptr;
    if (!start) return;
    // Clears the label of an earlier moment that has not finished, so that two never overlap.
    start->removeChildByName(kUnlockedLabel);
    engine::Node* play = start->getChildByName("mPlayLabel");
    if (play) play->setVisible(false);
    // The burst is optional: without its particle file the label still appears. It is added at
    // depth 1, below the label at depth 2.
    if (engine::ParticleSystem* burst = engine::ParticleSystem::create("over/js_xingxing_tx_1.plist")) {
        burst->setPosition(start->getContentSize().width / 2, start->getContentSize().height / 2);
        burst->setScale(0.7f);
        burst->setAutoRemoveOnFinish(true);
        start->addChild(burst, 1);
    }
    MultiLangLabelTTF* done = centredLabel(start, "Unlocked", 28, kGoldLight);
    done->setName(kUnlockedLabel);
    // Starts at nothing so the first action can pop it up to 1.2 before it settles at 1.0. Growing
    // and settling take 0.25 s and the hold 0.9 s, so the play label returns after about 1.15 s.
    done->setScale(0);
    // The play label comes back afterwards, in case the song does not start (a download closed unfinished).
    done->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.15f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f),
                                  engine::DelayTime::create(kMomentSeconds), engine::CallFunc::create([start] {
                                      // Looked up again by name instead of being captured, so a
                                      // play label removed in the meantime is simply skipped.
                                      if (engine::Node* label = start->getChildByName("mPlayLabel"))
                                          label->setVisible(true);
                                  }),
                                  engine::RemoveSelf::create()}));
}
