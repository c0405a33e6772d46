/*
 * Builds small scenes showing each widget in a given state and passes them to the gallery, which
 * photographs them as strips. The strip function at the end pairs a caption and a time with one of
 * the scene builders. Each builder lays down the background, creates its widgets and, for the
 * pressed states, schedules a touch that is not released, so the widget is caught while held. The
 * font settings and the message box pictures are shared by the whole program, so a builder sets
 * what it depends on before creating its widgets.
 */
#include "WidgetShots.h"

#include "Gallery.h"
#include "Stage.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "gui/xomUIButton.h"
#include "gui/xomUICheckBox.h"
#include "gui/xomUIMessageBox.h"
#include "gui/xomUISpriteEx.h"
#include "gui/xomUiGlobalData.h"
#include "gui/xomUiHelper.h"

using namespace engine;

namespace {

constexpr float W = Gallery::WIDTH, H = Gallery::HEIGHT;

// Presses at `at` once the scene runs (and never lets go), as a finger on the glass would.
void pressAt(Scene* s, const Vec2& at) {
    // The point is captured by value because the callback runs after the builder that made the
    // Vec2 has returned. The touch id 7 matters only in that two fingers down at once need
    // different ids.
    s->scheduleOnce([at](float) { Director::getInstance()->getOpenGLView()->handleTouchBegin(7, at); }, 0.0f,
                    "gallery.press");
}

// Captions go in at z 5, over the widgets, which the builders add without a z.
void caption(Node* parent, const std::string& text, const Vec2& at) {
    Label* label = Label::createWithSystemFont(text, "Noto Sans", 22);
    label->setPosition(at);
    label->setTextColor(Color4B(165, 233, 255, 255));
    parent->addChild(label, 5);
}

// These settings belong to the class, not to one box, so they outlast the scene. Repeating them
// before each box keeps a picture independent of which strip ran earlier. The tick and the cross
// are the same picture up and down, so only the button behind them changes under a finger.
void configureBoxes() {
    xomUIMessageBox::setMessageBoxBackground("lb_piece05.png");
    xomUIMessageBox::setLeftButtonStateImageWithEvent(kNormalImage, "gui/btn_ok.png");
    xomUIMessageBox::setLeftButtonStateImageWithEvent(kDownImage, "gui/btn_ok_down.png");
    xomUIMessageBox::setLeftButtonStateImageWithEvent(kNormalTitleImage, "gui/ic_tick.png");
    xomUIMessageBox::setLeftButtonStateImageWithEvent(kDownTitleImage, "gui/ic_tick.png");
    xomUIMessageBox::setRightButtonStateImageWithEvent(kNormalImage, "gui/btn_cancel.png");
    xomUIMessageBox::setRightButtonStateImageWithEvent(kDownImage, "gui/btn_cancel_down.png");
    xomUIMessageBox::setRightButtonStateImageWithEvent(kNormalTitleImage, "gui/ic_times.png");
    xomUIMessageBox::setRightButtonStateImageWithEvent(kDownTitleImage, "gui/ic_times.png");
}

// Four rows of buttons: pictures with picture titles, colour layers with a text title, a bitmap-font
// title, and a disabled one; `press` holds a finger on the button of that row (-1: none).
void buttons(Scene* s, int press) {
    ::Stage::background(s, "song/sy3_bg_1.jpg");
    // Title colour and size come from this shared object, so each value must be in place before
    // the create call it is meant for. That is why the size changes between the buttons below.
    xomUiGlobalData* global = xomUiGlobalData::getInstance();
    global->m_fontColor = Color3B::WHITE;
    global->m_fontSize = 30;
    const float ys[] = {1000, 800, 600, 400};
    xomUIButton* b0 =
        xomUIButton::create("gui/btn_ok.png", "gui/btn_ok_down.png", "gui/ic_tick.png", "gui/ic_tick.png");
    xomUIButton* b1 =
        xomUIButton::create(Color4B(27, 21, 80, 255), Color4B(95, 242, 255, 255), Size(240, 84), "Colour");
    global->m_fontSize = 12;  // 12 of the font's base 30: its 96-pixel digits fit the 84-unit pill
    xomUIButton* b2 =
        xomUIButton::createWithFntTitle("gui/btn_cancel.png", "gui/btn_cancel_down.png", "+250", "over/jsfs_sz_1.fnt");
    // Put back so that the small size for the bitmap font does not reach whatever is created next.
    global->m_fontSize = 30;
    xomUIButton* b3 = xomUIButton::create("gui/btn_ok.png", "gui/btn_ok_down.png");
    b3->setEnable(false);
    xomUIButton* all[] = {b0, b1, b2, b3};
    const char* names[] = {"pictures", "colour + text", "bitmap-font title", "disabled"};
    // The buttons, names and heights are parallel arrays, so a new row needs an entry in all three
    // and a higher bound here. Row 1, for example, puts its button at y 800 and its caption at y
    // 725.
    for (int i = 0; i < 4; ++i) {
        all[i]->setPosition(W / 2, ys[i]);
        s->addChild(all[i]);
        caption(s, names[i], Vec2(W / 2, ys[i] - 75));
    }
    // The row number is used directly as an index, so it must be -1 or 0 to 3. Row 2 presses at y
    // 600.
    if (press >= 0) pressAt(s, Vec2(W / 2, ys[press]));
}

void messageBox(Scene* s, bool two, bool press) {
    ::Stage::background(s, "song/sy3_bg_1.jpg");
    configureBoxes();
    xomUIMessageBox* box = two ? xomUIMessageBox::createWithTwoButtons(nullptr, 620, 420)
                               : xomUIMessageBox::createWithOneButton("lb_piece05.png", 400, 420);
    box->setTitle(two ? "Leave the song? Your progress in this run is lost." : "Saved to your photos");
    box->show(s);
    // The left button sits at a quarter (or half) of the panel's width, a quarter of its height.
    const Size panel = box->getBackground()->getContentSize();
    // The lower left corner of the panel, taking it as centred on the screen. For a panel of 620
    // by 420 the corner is (W / 2 - 310, H / 2 - 210), and the left of two buttons is then pressed
    // at (W / 2 - 155, H / 2 - 105).
    const Vec2 corner(W / 2 - panel.width / 2, H / 2 - panel.height / 2);
    if (press) pressAt(s, corner + Vec2(panel.width * (two ? 0.25f : 0.5f), panel.height * 0.25f));
}

void sprites(Scene* s, bool press) {
    ::Stage::background(s, "song/sy3_bg_1.jpg");
    // Set before the rows are created, since the text sprite among them is given no colour or size
    // of its own.
    xomUiGlobalData::getInstance()->m_fontColor = Color3B::WHITE;
    xomUiGlobalData::getInstance()->m_fontSize = 34;
    struct Row {
        const char* name;
        xomUISpriteEx* sprite;
    };
    // Made ahead of the table because turning it grey takes a second call.
    xomUISpriteEx* grey = xomUISpriteEx::create("song/kk1.png");
    grey->setEnableGray(true, false);
    const Row rows[] = {
        {"picture (zooms)", xomUISpriteEx::create("song/kk4.png")},
        {"down frame", xomUISpriteEx::create("song/H_X2.png", "song/H_X.png")},
        {"text", xomUISpriteEx::createWithString("Tap me")},
        {"grey", grey},
    };
    const float ys[] = {1040, 820, 600, 380};
    for (int i = 0; i < 4; ++i) {
        rows[i].sprite->setPosition(W / 2, ys[i]);
        s->addChild(rows[i].sprite);
        caption(s, rows[i].name, Vec2(W / 2, ys[i] - 80));
    }
    if (press) {
        // One finger per row would be swallowed by the first; press the picture and the down frame apart.
        s->scheduleOnce(
            [](float) {
                // Three different ids make these separate fingers. The heights repeat the first
                // three entries of the row table by hand, so moving a row means changing them here
                // too. The grey row at 380 is left untouched.
                GLView* view = Director::getInstance()->getOpenGLView();
                view->handleTouchBegin(7, Vec2(W / 2, 1040));
                view->handleTouchBegin(8, Vec2(W / 2, 820));
                view->handleTouchBegin(9, Vec2(W / 2, 600));
            },
            0.0f, "gallery.press");
    }
}

// State 0 leaves both boxes as created, 1 checks them through the setter without a touch, and 2
// holds a finger on each.
void checkBoxes(Scene* s, int state) {
    ::Stage::background(s, "song/sy3_bg_1.jpg");
    xomUICheckBox* sw = xomUICheckBox::create("setting/sz_bt_1_2.png", "setting/sz_bt_1_1.png");
    sw->setPosition(W / 2, 900);
    s->addChild(sw);
    xomUICheckBox* heart = xomUICheckBox::create("song/H_X2.png", "song/H_X.png");
    heart->setPosition(W / 2, 600);
    s->addChild(heart);
    caption(s, "switch", Vec2(W / 2, 820));
    caption(s, "favourite", Vec2(W / 2, 540));
    if (state == 1) {
        sw->setChecked(true);
        heart->setChecked(true);
    }
    if (state == 2) {
        s->scheduleOnce(
            [](float) {
                GLView* view = Director::getInstance()->getOpenGLView();
                view->handleTouchBegin(7, Vec2(W / 2, 900));
                view->handleTouchBegin(8, Vec2(W / 2, 600));
            },
            0.0f, "gallery.press");
    }
}

}  // namespace

bool widgetShots(Gallery& g) {
    bool ok = true;
    // Using &= rather than && means each strip is still shot after an earlier one has failed. The
    // rect covers y 300 to 1100, which takes in the rows from 1000 down to 400 and the lowest
    // caption at 325.
    ok &= g.shoot("widget_button", "xomUIButton", Rect(120, 300, 480, 800), 1,
                  {{"idle", 0.3f, [](Scene* s) { buttons(s, -1); }},
                   {"pictures pressed", 0.3f, [](Scene* s) { buttons(s, 0); }},
                   {"colour pressed", 0.3f, [](Scene* s) { buttons(s, 1); }},
                   {"font title pressed", 0.3f, [](Scene* s) { buttons(s, 2); }},
                   {"disabled pressed", 0.3f, [](Scene* s) { buttons(s, 3); }}});
    // The first two times catch the box while it pops in, and the later ones show it at rest.
    ok &= g.shoot("widget_message_box", "xomUIMessageBox", Rect(0, 240, W, 800), 1,
                  {{"one button 0.05 s", 0.05f, [](Scene* s) { messageBox(s, false, false); }},
                   {"one button 0.15 s", 0.15f, [](Scene* s) { messageBox(s, false, false); }},
                   {"one button settled", 0.5f, [](Scene* s) { messageBox(s, false, false); }},
                   {"two buttons settled", 0.5f, [](Scene* s) { messageBox(s, true, false); }},
                   {"two buttons, left pressed", 0.6f, [](Scene* s) { messageBox(s, true, true); }},
                   {"one button pressed", 0.6f, [](Scene* s) { messageBox(s, false, true); }}});
    ok &= g.shoot(
        "widget_sprite_ex", "xomUISpriteEx", Rect(160, 260, 400, 880), 1,
        {{"idle", 0.2f, [](Scene* s) { sprites(s, false); }}, {"pressed", 0.3f, [](Scene* s) { sprites(s, true); }}});
    ok &= g.shoot("widget_check_box", "xomUICheckBox", Rect(160, 460, 400, 560), 1,
                  {{"unchecked", 0.2f, [](Scene* s) { checkBoxes(s, 0); }},
                   {"checked", 0.2f, [](Scene* s) { checkBoxes(s, 1); }},
                   {"pressed", 0.3f, [](Scene* s) { checkBoxes(s, 2); }}});
    return ok;
}
