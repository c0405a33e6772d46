/*
 * Keeps two touch sprites on one spot and shows the one that matches the state. Each factory wraps
 * its input in sprites and passes them to initWithNode(), which gives each sprite a callback that
 * sets the opposite state. A tap therefore goes from the visible sprite to tapped(), then to
 * setChecked() and last to the box's own callback.
 */
#include "gui/xomUICheckBox.h"

#include "engine/actions/CallFunc.h"
#include "gui/xomRunInstant.h"
#include "gui/xomUISpriteEx.h"

xomUICheckBox* xomUICheckBox::make(xomUISpriteEx* unchecked, xomUISpriteEx* checked) {
    auto* box = engine::autoreleased(new xomUICheckBox());
    box->init();
    box->initWithNode(unchecked, checked);
    return box;
}

xomUICheckBox* xomUICheckBox::create(const std::string& uncheckedImage, const std::string& checkedImage) {
    return make(xomUISpriteEx::create(uncheckedImage), xomUISpriteEx::create(checkedImage));
}

xomUICheckBox* xomUICheckBox::createWithString(const std::string& uncheckedText, const std::string& checkedText) {
    return make(xomUISpriteEx::createWithString(uncheckedText), xomUISpriteEx::createWithString(checkedText));
}

xomUICheckBox* xomUICheckBox::createWithNode(engine::Node* unchecked, engine::Node* checked) {
    return make(xomUISpriteEx::createWitNode(unchecked), xomUISpriteEx::createWitNode(checked));
}

xomUICheckBox* xomUICheckBox::create() {
    return make(xomUISpriteEx::create(), xomUISpriteEx::create());
}

bool xomUICheckBox::initWithNode(xomUISpriteEx* unchecked, xomUISpriteEx* checked) {
    // On a null sprite nothing is stored, and m_unchecked staying null is what the later setters
    // test before touching either sprite.
    if (!unchecked || !checked) return false;
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_unchecked = unchecked;
    m_checkedSprite = checked;
    addChild(unchecked);
    addChild(checked);
    // The sprites call back through the box they belong to; they never outlive it.
    unchecked->setEndTouchCallback(engine::CallFunc::create([this] { tapped(true); }));
    checked->setEndTouchCallback(engine::CallFunc::create([this] { tapped(false); }));
    layout();
    setChecked(false);
    return true;
}

void xomUICheckBox::layout() {
    // The unchecked sprite alone decides the size. If it is 40 by 30, both sprites are placed at
    // (20, 15), whatever the size of the checked one.
    const engine::Size size = m_unchecked->getContentSize();
    setContentSize(size);
    m_unchecked->setPosition(size.width / 2, size.height / 2);
    m_checkedSprite->setPosition(size.width / 2, size.height / 2);
}

void xomUICheckBox::tapped(bool nowChecked) {
    // The callback may remove the box from its parent, so this reference keeps it alive until the
    // call is over. The state changes first, so the callback already reads the new value from
    // isChecked().
    engine::RefPtr<xomUICheckBox> keep(this);
    setChecked(nowChecked);
    xom_RunInstant(m_endCallback.get(), this);
}

void xomUICheckBox::setChecked(bool checked) {
    m_checked = checked;
    if (!m_unchecked) return;
    m_unchecked->setVisible(!checked);
    m_checkedSprite->setVisible(checked);
}

void xomUICheckBox::setTouchApped(const engine::Rect& margins) {
    if (m_unchecked) m_unchecked->setTouchMargins(margins);
}

void xomUICheckBox::updateImage(const std::string& uncheckedName, const std::string& checkedName) {
    if (!m_unchecked) return;
    m_unchecked->setNormalSpriteFrame(uncheckedName);
    m_checkedSprite->setNormalSpriteFrame(checkedName);
    // New pictures may differ in size, so the box is measured and both sprites are placed again.
    layout();
}

void xomUICheckBox::setFlippedX(bool flipped) {
    if (!m_unchecked) return;
    m_unchecked->setFlippedX(flipped);
    m_checkedSprite->setFlippedX(flipped);
}
