// The toolkit's two-state switch: an unchecked and a checked touch sprite, one shown at a time; a tap on
// the shown one flips the state and runs the box's end callback with the box as its target.
// Factories answer autoreleased boxes; the box's position is its centre. Main thread only.
#pragma once

#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class ActionInstant;
}
class xomUISpriteEx;

class xomUICheckBox : public engine::Node {
public:
    static xomUICheckBox* create(const std::string& uncheckedImage, const std::string& checkedImage);
    static xomUICheckBox* createWithString(const std::string& uncheckedText, const std::string& checkedText);
    static xomUICheckBox* createWithNode(engine::Node* unchecked, engine::Node* checked);
    static xomUICheckBox* create();

    /// Adopts both sprites; the box starts unchecked and takes the unchecked sprite's size.
    bool initWithNode(xomUISpriteEx* unchecked, xomUISpriteEx* checked);
    using engine::Node::init;

    /// Sets the state and the sprites' visibility without running the callback.
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    /// Touch margins (left, bottom, right, top) of the unchecked sprite only.
    void setTouchApped(const engine::Rect& margins);
    void updateImage(const std::string& uncheckedName, const std::string& checkedName);
    void setFlippedX(bool flipped);

    virtual engine::ActionInstant* getEndTouchCallback() const { return m_endCallback.get(); }
    virtual void setEndTouchCallback(engine::ActionInstant* action) { m_endCallback.reset(action); }

    xomUISpriteEx* getUncheckedSprite() const { return m_unchecked; }
    xomUISpriteEx* getCheckedSprite() const { return m_checkedSprite; }

protected:
    xomUICheckBox() = default;

private:
    static xomUICheckBox* make(xomUISpriteEx* unchecked, xomUISpriteEx* checked);
    void tapped(bool nowChecked);
    void layout();

    engine::RefPtr<engine::ActionInstant> m_endCallback;
    bool m_checked = false;
    xomUISpriteEx* m_unchecked = nullptr;
    xomUISpriteEx* m_checkedSprite = nullptr;
};
