// The toolkit's message box: a modal dialog with a title and one or two buttons laid out on its panel,
// each button hiding the box and then running its callback. The images come from class-wide settings
// that the caller sets before the first box is made. Factories answer autoreleased boxes; main thread only.
//
// Making a box sets the toolkit's label defaults to white and 25 points for every label made afterwards.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "gui/xomUIDialog.h"

namespace engine {
class ActionInstant;
}
class xomUIButton;

/// Which of a button's four images a setter names, in the order the image form of xomUIButton takes them.
/// The fixed int type lets any index a caller passes be a value, so the setters' range check holds; without
/// it only 0 to 3 are values, and the compiler may drop the check.
enum eButtonStateImage : int { kNormalImage = 0, kDownImage = 1, kNormalTitleImage = 2, kDownTitleImage = 3 };

class xomUIMessageBox : public xomUIDialog {
public:
    /// A box with one button (tag 0) built from the left-button images.
    static xomUIMessageBox* createWithOneButton(const char* backgroundImage, int width, int height);
    /// A box with a left (tag 0) and a right (tag 1) button, both at scale 1.3.
    static xomUIMessageBox* createWithTwoButtons(const char* backgroundImage, int width, int height);
    /// Not provided: always nullptr.
    static xomUIMessageBox* createWithInputBox(const std::string& text, int kind);

    static void setMessageBoxBackground(const std::string& image) { m_dialogBackgroundImage = image; }
    static void setLeftButtonStateImageWithEvent(eButtonStateImage index, const std::string& image);
    static void setRightButtonStateImageWithEvent(eButtonStateImage index, const std::string& image);
    /// Forgets the class-wide images (tests).
    static void resetClassImages();

    ~xomUIMessageBox() override;

    /// Lays the buttons out on the panel: one at (w/2, h/4), two at a quarter and three quarters of the
    /// width; each gets its index as tag and the button spacing added to its y.
    void initWithNode(const std::vector<engine::Node*>& buttons);
    /// Replaces the title; a text label wraps at 90 % of the panel's width.
    void setTitle(engine::Node* title);
    void setTitle(const std::string& text);
    engine::Node* getTitle() const { return m_title; }
    /// The left button for true, the right one for false (nullptr when the box has none).
    xomUIButton* getBtn(bool left) const { return left ? m_leftButton : m_rightButton; }
    void setTitelSpaceY(int y) { m_titleSpaceY = y; }
    void setBtnSpaceY(int y) { m_buttonSpaceY = y; }
    void setLeftBtnScale(float scale);
    void setRightBtnScale(float scale);
    void initColor(const engine::Color4B& color);
    const std::vector<engine::RefPtr<engine::Node>>& getButtons() const { return m_buttons; }

    virtual engine::ActionInstant* getLeftBtnTouchCallback() const { return m_leftCallback.get(); }
    virtual void setLeftBtnTouchCallback(engine::ActionInstant* action) { m_leftCallback.reset(action); }
    virtual engine::ActionInstant* getRightBtnTouchCallback() const { return m_rightCallback.get(); }
    virtual void setRightBtnTouchCallback(engine::ActionInstant* action) { m_rightCallback.reset(action); }

    void onLeftBtnClicked(engine::Node* sender);
    void onRightBtnClicked(engine::Node* sender);

protected:
    xomUIMessageBox(const char* backgroundImage, int width, int height);

private:
    static xomUIButton* makeButton(const std::string (&images)[4]);

    static inline std::string m_dialogBackgroundImage;
    static inline std::string m_leftBtnImages[4];
    static inline std::string m_rightBtnImages[4];

    engine::RefPtr<engine::ActionInstant> m_leftCallback;
    engine::RefPtr<engine::ActionInstant> m_rightCallback;
    int m_titleSpaceY = 0;
    int m_buttonSpaceY = 0;
    engine::Node* m_title = nullptr;
    xomUIButton* m_leftButton = nullptr;
    xomUIButton* m_rightButton = nullptr;
    std::vector<engine::RefPtr<engine::Node>> m_buttons;
};

/// A one-button box on "lb_piece05.png" (400 x 420) with `text` as its title, shown on the running scene.
xomUIMessageBox* xomShowMessageBox(const std::string& text);
