/*
 * Turns pictures, nodes, colours or text into one engine control that shows one node per state.
 * The factories first prepare the two state nodes and their titles, then end in the init() that
 * takes nodes, which builds the control and hooks up its release event. That event comes back
 * through eventCallback(), which plays the shared sound and runs the stored action. Title pointers
 * are kept apart from the state nodes so that titles can be moved or fetched later.
 */
#include "gui/xomUIButton.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "gui/xomRunInstant.h"
#include "gui/xomUiGlobalData.h"
#include "gui/xomUiHelper.h"

using engine::ControlButton;
using engine::Node;

namespace {

// Answers null when there is no image, and the title getters and position setters accept that as
// "no title".
engine::Sprite* titleSprite(const char* image, Node* on) {
    if (!image) return nullptr;
    engine::Sprite* title = xom_CreateSprite(image);
    xom_ToNodeCenter(title, on);
    on->addChild(title);
    return title;
}

// Places `node` so its box is centred in a box of `size` whatever its anchor.
void centreIn(Node* node, const engine::Size& size) {
    const engine::Size& own = node->getContentSize();
    // A node that ignores its anchor is positioned by its lower-left corner, so nothing is added
    // for it. Otherwise a node 40 wide with a middle anchor, in a box 100 wide, gets x = 30 + 20 =
    // 50.
    engine::Vec2 anchor = node->isIgnoreAnchorPointForPosition() ? engine::Vec2::ZERO : node->getAnchorPointInPoints();
    node->setPosition((size.width - own.width) / 2 + anchor.x, (size.height - own.height) / 2 + anchor.y);
}

}  // namespace

xomUIButton* xomUIButton::make(Node* normal, Node* down, Node* normalTitle, Node* downTitle) {
    auto* button = engine::autoreleased(new xomUIButton());
    button->m_normalTitle = normalTitle;
    button->m_downTitle = downTitle;
    button->init(normal, down, nullptr);
    return button;
}

xomUIButton* xomUIButton::create(const char* normalImage, const char* downImage, const char* normalTitleImage,
                                 const char* downTitleImage) {
    auto* button = engine::autoreleased(new xomUIButton());
    button->init(normalImage, downImage, normalTitleImage, downTitleImage);
    return button;
}

xomUIButton* xomUIButton::create(Node* normal, Node* down) {
    return make(normal, down, nullptr, nullptr);
}

xomUIButton* xomUIButton::withTitleText(Node* normal, Node* down, const std::string& title) {
    // Without both nodes there is nothing to hang the labels on, so the title is dropped and
    // init() reports the null node.
    if (!normal || !down) return make(normal, down, nullptr, nullptr);
    engine::Label* labels[2] = {xom_CreateLabel(title), xom_CreateLabel(title)};
    Node* states[2] = {normal, down};
    Node* wrappers[2] = {Node::create(), Node::create()};
    const engine::Size size = normal->getContentSize();
    for (int i = 0; i < 2; ++i) {
        xom_ToNodeCenter(labels[i], states[i]);
        states[i]->addChild(labels[i]);
        // Both wrappers take the normal node's size, so a down node of another size is centred in
        // the same box as the normal one.
        wrappers[i]->setContentSize(size);
        centreIn(states[i], size);
        wrappers[i]->addChild(states[i]);
    }
    // The button's state nodes are the wrappers, so getNormalNode() and getDownNode() answer those
    // and not the nodes the caller passed in.
    return make(wrappers[0], wrappers[1], labels[0], labels[1]);
}

xomUIButton* xomUIButton::create(Node* normal, Node* down, const std::string& title) {
    return withTitleText(normal, down, title);
}

xomUIButton* xomUIButton::create(const engine::Color4B& normal, const engine::Color4B& down, const engine::Size& size,
                                 const std::string& title) {
    return withTitleText(engine::LayerColor::create(normal, size.width, size.height),
                         engine::LayerColor::create(down, size.width, size.height), title);
}

xomUIButton* xomUIButton::createWithFntTitle(const char* normalImage, const char* downImage, const std::string& title,
                                             const std::string& fntFile) {
    xomUiGlobalData* global = xomUiGlobalData::getInstance();
    // The font name is shared by the whole toolkit, so it is swapped only while the labels are
    // made. Keep both label calls between the swap and the restore, and add no early return there.
    const std::string previous = global->m_fontName;
    global->m_fontName = fntFile;
    engine::Sprite* normal = xom_CreateSprite(normalImage ? normalImage : "");
    engine::Sprite* down = xom_CreateSprite(downImage ? downImage : (normalImage ? normalImage : ""));
    engine::Label* labels[2] = {xom_CreateLabel(title), xom_CreateLabel(title)};
    global->m_fontName = previous;
    xom_ToNodeCenter(labels[0], normal);
    normal->addChild(labels[0]);
    xom_ToNodeCenter(labels[1], down);
    down->addChild(labels[1]);
    return make(normal, down, labels[0], labels[1]);
}

xomUIButton::~xomUIButton() = default;

bool xomUIButton::init(const char* normalImage, const char* downImage, const char* normalTitleImage,
                       const char* downTitleImage) {
    const char* normalName = normalImage ? normalImage : "";
    engine::Sprite* normal = xom_CreateSprite(normalName);
    engine::Sprite* down = xom_CreateSprite(downImage ? downImage : normalName);
    // The titles go onto the sprites before the sprites are handed to the control.
    m_normalTitle = titleSprite(normalTitleImage, normal);
    m_downTitle = titleSprite(downTitleImage, down);
    return init(normal, down, nullptr);
}

// Every factory ends here. A null node is logged, not refused: its state gets no title node, and a
// null normal node gives the button a zero size. With both null, the log names only the normal
// one.
bool xomUIButton::init(Node* normal, Node* down, Node*) {
    Node::init();
    if (!normal || !down) {
        engine::log("assert (error): gui/xomUIButton init: the %s node is null", normal ? "down" : "normal");
    }
    m_normal = normal;
    m_down = down;
    m_control = ControlButton::create();
    if (normal) m_control->setTitleNodeForState(normal, ControlButton::State::NORMAL);
    if (down) m_control->setTitleNodeForState(down, ControlButton::State::HIGHLIGHTED);
    const engine::Size size = normal ? normal->getContentSize() : engine::Size::ZERO;
    setContentSize(size);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_control->addTargetWithActionForControlEvents([this](engine::Ref*, ControlButton::EventType) { eventCallback(); },
                                                   ControlButton::TOUCH_UP_INSIDE);
    // The control sits in the middle of the content box and the button's own anchor is the middle
    // too, which is what makes the button's position the centre of its picture.
    m_control->setPosition(size.width / 2, size.height / 2);
    addChild(m_control);
    return true;
}

// A press that ends after the button was hidden is dropped, with neither sound nor callback. The
// callback runs last, so nothing of the button is read here once it has run.
void xomUIButton::eventCallback() {
    if (!isVisible()) return;
    if (m_playSound && !m_touchMusic.empty()) xom_PlayEffect(m_touchMusic, false);
    xom_RunInstant(m_endTouchCallback.get(), m_sender);
}

void xomUIButton::setEnable(bool enabled) {
    // The control exists only after the node form of init() has run, which each factory sees to.
    m_control->setEnabled(enabled);
}

void xomUIButton::setZoomOnTouchDown(bool zoom) {
    m_control->setZoomOnTouchDown(zoom);
}

engine::Sprite* xomUIButton::getNormalTitle() const {
    // One pointer holds either a picture or a label, so the cast answers null for a button titled
    // with text, as it does for one without a title.
    return dynamic_cast<engine::Sprite*>(m_normalTitle);
}

engine::Sprite* xomUIButton::getDownTitle() const {
    return dynamic_cast<engine::Sprite*>(m_downTitle);
}

engine::Label* xomUIButton::getNormalTitleLabel() const {
    return dynamic_cast<engine::Label*>(m_normalTitle);
}

engine::Label* xomUIButton::getDownTitleLabel() const {
    return dynamic_cast<engine::Label*>(m_downTitle);
}

void xomUIButton::setNormalTitlePosition(const engine::Vec2& position) {
    // The position is in the coordinates of the state node that carries the title, not in the
    // button's own.
    if (m_normalTitle) m_normalTitle->setPosition(position);
}

void xomUIButton::setDownTitlePosition(const engine::Vec2& position) {
    if (m_downTitle) m_downTitle->setPosition(position);
}

void xomUIButton::onExit() {
    Node::onExit();
    m_control->setHighlighted(false);
    // Actions are stopped before the scale is reset, otherwise a zoom still under way could change
    // the scale again afterwards.
    m_control->stopAllActions();
    m_control->setScale(1.0f);
}
