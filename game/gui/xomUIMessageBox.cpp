/*
 * Builds dialog boxes from class-wide picture names, places their buttons and title as fractions
 * of the panel, and routes button taps to the caller's actions. A factory constructs the box,
 * whose constructor sets up the background panel, then makes the buttons from the names stored at
 * that moment and hands them to initWithNode, which needs that panel. A tap ends in
 * onLeftBtnClicked or onRightBtnClicked, which hide the box before running the action. Picture
 * names therefore have to be set before a factory is called, while title and callbacks can follow
 * on the returned box.
 */
#include "gui/xomUIMessageBox.h"

#include "engine/actions/CallFunc.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "gui/xomRunInstant.h"
#include "gui/xomUIButton.h"
#include "gui/xomUiGlobalData.h"
#include "gui/xomUiHelper.h"

namespace {
// The pointer belongs to the string passed in, so it is good only while that string lives
// unchanged. An empty name becomes null.
const char* orNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}
}  // namespace

void xomUIMessageBox::setLeftButtonStateImageWithEvent(eButtonStateImage index, const std::string& image) {
    // An index outside 0 to 3 is dropped without a message. Boxes already made keep their
    // pictures, because makeButton reads the names only while a box is being built.
    if (index >= 0 && index < 4) m_leftBtnImages[index] = image;
}

void xomUIMessageBox::setRightButtonStateImageWithEvent(eButtonStateImage index, const std::string& image) {
    if (index >= 0 && index < 4) m_rightBtnImages[index] = image;
}

void xomUIMessageBox::resetClassImages() {
    m_dialogBackgroundImage.clear();
    for (int i = 0; i < 4; ++i) {
        m_leftBtnImages[i].clear();
        m_rightBtnImages[i].clear();
    }
}

xomUIMessageBox::xomUIMessageBox(const char* backgroundImage, int width, int height) {
    setContentSize(engine::Director::getInstance()->getWinSize());
    // A null argument falls back to the class-wide background name. The colour is black at alpha
    // 170 of 255, about two thirds opaque.
    initWithBackground(backgroundImage ? backgroundImage : m_dialogBackgroundImage, engine::Color4B(0, 0, 0, 170));
    // Passing -1 for either side skips the resize altogether, so 400 with -1 does not set the
    // width alone.
    if (width != -1 && height != -1) setBackgroundSize(static_cast<float>(width), static_cast<float>(height));
    xomUiGlobalData* global = xomUiGlobalData::getInstance();
    global->m_fontColor = engine::Color3B(255, 255, 255);
    global->m_fontSize = 25.0f;
}

xomUIMessageBox::~xomUIMessageBox() = default;

xomUIButton* xomUIMessageBox::makeButton(const std::string (&images)[4]) {
    // The first name is passed on even when it is empty; the other three turn into null.
    return xomUIButton::create(images[0].c_str(), orNull(images[1]), orNull(images[2]), orNull(images[3]));
}

xomUIMessageBox* xomUIMessageBox::createWithOneButton(const char* backgroundImage, int width, int height) {
    auto* box = engine::autoreleased(new xomUIMessageBox(backgroundImage, width, height));
    box->m_leftButton = makeButton(m_leftBtnImages);
    box->m_leftButton->setTag(0);
    // The action captures a plain pointer. The box retains the button through m_buttons, so a
    // retaining capture would tie the two in a cycle and neither would be freed.
    box->m_leftButton->setEndTouchCallback(
        engine::CallFuncN::create([box](engine::Node* sender) { box->onLeftBtnClicked(sender); }));
    box->initWithNode({box->m_leftButton});
    return box;
}

xomUIMessageBox* xomUIMessageBox::createWithTwoButtons(const char* backgroundImage, int width, int height) {
    auto* box = engine::autoreleased(new xomUIMessageBox(backgroundImage, width, height));
    box->m_leftButton = makeButton(m_leftBtnImages);
    box->m_leftButton->setTag(0);
    box->m_leftButton->setEndTouchCallback(
        engine::CallFuncN::create([box](engine::Node* sender) { box->onLeftBtnClicked(sender); }));
    box->m_rightButton = makeButton(m_rightBtnImages);
    box->m_rightButton->setTag(1);
    box->m_rightButton->setEndTouchCallback(
        engine::CallFuncN::create([box](engine::Node* sender) { box->onRightBtnClicked(sender); }));
    box->m_leftButton->setScale(1.3f);
    box->m_rightButton->setScale(1.3f);
    box->initWithNode({box->m_leftButton, box->m_rightButton});
    return box;
}

xomUIMessageBox* xomUIMessageBox::createWithInputBox(const std::string&, int) {
    return nullptr;
}

void xomUIMessageBox::initWithNode(const std::vector<engine::Node*>& buttons) {
    engine::Scale9Sprite* panel = getBackground();
    if (!panel) return;
    const engine::Size size = panel->getContentSize();
    const size_t count = buttons.size();
    for (size_t i = 0; i < count; ++i) {
        engine::Node* button = buttons[i];
        if (!button) continue;
        if (count == 1) {
            button->setPosition(size.width * 0.5f, size.height * 0.25f);
        } else if (count == 2) {
            // On a 400 by 420 panel the two buttons land at x 100 and 300, y 105. With three or
            // more buttons neither branch runs and each keeps the x it came with.
            button->setPosition(size.width * 0.25f + size.width * 0.5f * static_cast<float>(i), size.height * 0.25f);
        }
        button->setPositionY(button->getPositionY() + static_cast<float>(m_buttonSpaceY));
        button->setTag(static_cast<int>(i));
        m_buttons.emplace_back(button);
        panel->addChild(button);
    }
}

void xomUIMessageBox::setTitle(engine::Node* title) {
    // The old title goes first, so a null argument also leaves the box without one.
    if (m_title) m_title->removeFromParent();
    m_title = nullptr;
    if (!title) {
        engine::log("assert (error): gui/xomUIMessageBox setTitle: m_title!=nullptr");
        return;
    }
    m_title = title;
    engine::Scale9Sprite* panel = getBackground();
    const engine::Size size = panel ? panel->getContentSize() : engine::Size::ZERO;
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    if (auto* label = dynamic_cast<engine::Label*>(title)) {
        label->setDimensions(size.width * 0.9f, 0);
        label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    }
    title->setScale(1.0f);
    // On a 400 by 420 panel this is x 200 and y about 281 before the spacing. The spacing is read
    // only here, so a later setTitelSpaceY does not move a title already placed.
    title->setPosition(size.width * 0.5f, size.height * 0.67f + static_cast<float>(m_titleSpaceY));
    if (panel) panel->addChild(title);
}

void xomUIMessageBox::setTitle(const std::string& text) {
    setTitle(xom_CreateLabel(text));
}

void xomUIMessageBox::setLeftBtnScale(float scale) {
    if (m_leftButton) m_leftButton->setScale(scale);
}

void xomUIMessageBox::setRightBtnScale(float scale) {
    if (m_rightButton) m_rightButton->setScale(scale);
}

void xomUIMessageBox::initColor(const engine::Color4B& color) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    initWithColor(color, win.width, win.height);
}

void xomUIMessageBox::onLeftBtnClicked(engine::Node*) {
    // hide() could drop the last reference to the box; this one keeps it, and the callback it
    // holds, alive until the callback has run.
    engine::RefPtr<xomUIMessageBox> keep(this);
    hide();
    xom_RunInstant(m_leftCallback.get(), this);
}

void xomUIMessageBox::onRightBtnClicked(engine::Node*) {
    engine::RefPtr<xomUIMessageBox> keep(this);
    hide();
    xom_RunInstant(m_rightCallback.get(), this);
}

xomUIMessageBox* xomShowMessageBox(const std::string& text) {
    xomUIMessageBox* box = xomUIMessageBox::createWithOneButton("lb_piece05.png", 400, 420);
    box->setTitle(text);
    // The caller can still attach a callback to the returned box, since it is read only when the
    // button is tapped.
    box->show(nullptr);
    return box;
}
