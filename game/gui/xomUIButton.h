// The toolkit's push button: wraps the engine's button control, shows a "normal" node while idle and a
// "down" node while pressed, plays the class-wide click sound and runs one callback when the finger is
// lifted inside. Its position is the centre of what it shows. Factories answer autoreleased buttons.
// Main thread only.
#pragma once

#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class ActionInstant;
class ControlButton;
class Label;
class Sprite;
}  // namespace engine

class xomUIButton : public engine::Node {
public:
    /// Sprites of both pictures (a null down image: the normal one); each title picture, when given, is
    /// centred on its state's sprite.
    static xomUIButton* create(const char* normalImage, const char* downImage = nullptr,
                               const char* normalTitleImage = nullptr, const char* downTitleImage = nullptr);
    static xomUIButton* create(engine::Node* normal, engine::Node* down);
    /// Both nodes get a label of `title` in the toolkit's colour, each wrapped in a node of the normal
    /// node's size.
    static xomUIButton* create(engine::Node* normal, engine::Node* down, const std::string& title);
    /// Two colour layers of `size`, then as above.
    static xomUIButton* create(const engine::Color4B& normal, const engine::Color4B& down, const engine::Size& size,
                               const std::string& title);
    /// As the image form, with bitmap-font title labels of `fntFile`; the toolkit's font is restored after.
    static xomUIButton* createWithFntTitle(const char* normalImage, const char* downImage, const std::string& title,
                                           const std::string& fntFile);

    ~xomUIButton() override;

    /// Builds the control on the two nodes (the third is not used). Null nodes are reported and skipped.
    bool init(engine::Node* normal, engine::Node* down, engine::Node* unused);
    bool init(const char* normalImage, const char* downImage, const char* normalTitleImage, const char* downTitleImage);
    using engine::Node::init;

    /// The click sound of every button, existing ones included.
    static void setTouchMusic(const std::string& sound) { m_touchMusic = sound; }
    static const std::string& getTouchMusic() { return m_touchMusic; }

    void setEnable(bool enabled);
    void setZoomOnTouchDown(bool zoom);

    engine::Sprite* getNormalTitle() const;
    engine::Sprite* getDownTitle() const;
    engine::Label* getNormalTitleLabel() const;
    engine::Label* getDownTitleLabel() const;
    void setNormalTitlePosition(const engine::Vec2& position);
    void setDownTitlePosition(const engine::Vec2& position);

    virtual engine::ActionInstant* getEndTouchCallback() const { return m_endTouchCallback.get(); }
    /// Retains the action; run with the button as its target on a completed press.
    virtual void setEndTouchCallback(engine::ActionInstant* action) { m_endTouchCallback.reset(action); }
    void setTouchEndCallback(engine::ActionInstant* action) { setEndTouchCallback(action); }
    /// Accepted and ignored.
    void setSpriteEx(engine::Node*, engine::Node*) {}

    engine::Node* getNormalNode() const { return m_normal; }
    engine::Node* getDownNode() const { return m_down; }
    engine::ControlButton* getControl() const { return m_control; }

    /// A button removed while pressed comes back in its idle look.
    void onExit() override;

protected:
    xomUIButton() = default;

private:
    static xomUIButton* make(engine::Node* normal, engine::Node* down, engine::Node* normalTitle,
                             engine::Node* downTitle);
    static xomUIButton* withTitleText(engine::Node* normal, engine::Node* down, const std::string& title);
    void eventCallback();

    static inline std::string m_touchMusic;

    engine::Node* m_sender = this;
    engine::RefPtr<engine::ActionInstant> m_endTouchCallback;
    bool m_playSound = true;
    engine::Node* m_normal = nullptr;
    engine::Node* m_down = nullptr;
    engine::Node* m_normalTitle = nullptr;
    engine::Node* m_downTitle = nullptr;
    engine::ControlButton* m_control = nullptr;
};
