// Small helpers the HomeLayer sources share: the keys of the layer's schedules, text formatting, random
// floats and a few action shapes. Internal to game/gameplay.
#pragma once

#include <cstdio>
#include <string>

#include "data/MySprite.h"
#include "engine/actions/Actions.h"
#include "engine/armature/AnimationData.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"
#include "platform/FirebaseAnalyticsService.h"

namespace homelayer {

inline const char* const kUpdateKey = "updateBlocks";
inline const char* const kSanJiaoKey = "addSanJiao";
inline const char* const kReliveKey = "addGameReliveDialog";
// Above the ball (1000), below the tutorial hint (9999).
constexpr int kMomentZ = 1001;

inline std::string format(const char* pattern, int a) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}

inline std::string format(const char* pattern, int a, int b) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

inline engine::ActionManager* actions() {
    return engine::Director::getInstance()->getActionManager();
}

inline void trackEvent(const std::string& name) {
    FirebaseAnalyticsService::getInstance()->trackEvent(name);
}

// Frames and files both resolve through the toolkit factory; the node keeps its own tree and transform.
inline void setPicture(engine::Sprite* sprite, const std::string& name) {
    engine::Sprite* picture = xom_CreateSprite(name);
    if (engine::SpriteFrame* frame = picture->getSpriteFrame()) sprite->setSpriteFrame(frame);
}

inline void playArmatureAnimation1(engine::Armature* armature) {
    const engine::AnimationData* data = armature->getAnimation()->getAnimationData();
    if (data && data->getMovement("Animation1")) armature->getAnimation()->play("Animation1");
}

// The dimming mask and its panel buttons take every touch while they exist.
inline void swallowAllTouches(engine::Node* node) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

inline engine::Sequence* pulse(float scale, float factor, float step) {
    return engine::Sequence::create(engine::ScaleTo::create(step, scale * factor),
                                    engine::ScaleTo::create(step, scale));
}

}  // namespace homelayer
