/*
 * Positions the named children of a song row from one table of offsets, so both reading directions
 * come from the same numbers. place() works from the background's current size: first its direct
 * children, then the parts inside the star node, then the icon and label pairs through
 * centrePair(). That last step measures scaled widths, so button texts and scales must be final
 * before it. fitLabels() is a separate step that limits text widths with numbers tied to the
 * table's offsets; moving a title or badge means changing both.
 */
#include "screens/SongRowLayout.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/Node.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"

namespace {

struct Place {
    const char* name;
    float dx;  // from the row's middle, left to right
    float dy;  // from the row's middle
    float anchorX, anchorY;
    bool fromRightEdge;  // dx is then from the row's right edge
};

// Left to right; the anchors of the parts that keep their own are the middle.
const Place kPlaces[] = {
    {"mIconDi", -260, 0, 0.5f, 0.5f, false},
    {"mIcon", -260, 0, 0.5f, 0.5f, false},
    {"mIconBf", -260, 0, 0.5f, 0.5f, false},
    {"mIconDj", -262, 0, 0.5f, 0.5f, false},
    {"mDownloadMark", -260, -52, 0.5f, 0.5f, false},
    {"mTitle1", -168, 53, 0.0f, 0.5f, false},
    {"mTitle2", -170, 53, 0.0f, 0.5f, false},
    {"mAuthor", -170, 17, 0.0f, 0.5f, false},
    {"mSmashIcon", -10, 0, 1.0f, 1.0f, true},
    {"mShootIcon", -10, 0, 1.0f, 1.0f, true},
    {"Start", 245, -32, 0.5f, 0.5f, false},
    {"Gold", 245, -32, 0.5f, 0.5f, false},
    {"Video", 55, -32, 0.5f, 0.5f, false},
    {"starNode", -150, -35, 0.5f, 0.5f, false},
    // An imported song's difficulty pill and remove button, above its play button.
    {"mDifficulty", 200, 42, 0.5f, 0.5f, false},
    {"mRemove", 306, 42, 0.5f, 0.5f, false},
};
// Inside "starNode": the stars 55 apart, the full-combo seal, then the like toggle.
constexpr float kStarStep = 55;
constexpr float kComboX = 188;
constexpr float kLikeX = 265;

}  // namespace

// Positions and anchors are computed afresh from the table and never from a part's current state,
// so repeated calls don't drift and a switch back to left-to-right undoes the mirroring.
void SongRowLayout::place(engine::Node* bg) {
    if (!bg) return;
    const bool mirrored = MultiLanguageManager::getInstance()->isRightToLeft();
    const float w = bg->getContentSize().width, h = bg->getContentSize().height;
    for (const Place& p : kPlaces) {
        engine::Node* part = bg->getChildByName(p.name);
        if (!part) continue;
        // The badges hang from the top-right corner: their dy is from the top edge.
        const float ltrX = p.fromRightEdge ? w + p.dx : w / 2 + p.dx;
        const float y = p.fromRightEdge ? h - 12 : h / 2 + p.dy;
        // On a row 700 wide, "mTitle1" stands at 350 - 168 = 182; mirrored it stands at 518 with
        // its anchor flipped from 0 to 1, so the text grows leftwards from there.
        part->setPosition(mirrored ? w - ltrX : ltrX, y);
        if (p.anchorX != 0.5f || p.anchorY != 0.5f) {
            part->setAnchorPoint(engine::Vec2(mirrored ? 1 - p.anchorX : p.anchorX, p.anchorY));
        }
    }
    // These offsets are relative to "starNode", which the loop above has already mirrored, so only
    // their sign changes: 0, 55, 110 becomes 0, -55, -110.
    if (engine::Node* stars = bg->getChildByName("starNode")) {
        const float side = mirrored ? -1.0f : 1.0f;
        for (int j = 0; j < 3; ++j) {
            char name[16];
            std::snprintf(name, sizeof name, "mStar%d", j);
            if (engine::Node* star = stars->getChildByName(name))
                star->setPosition(side * kStarStep * static_cast<float>(j), 0);
        }
        if (engine::Node* combo = stars->getChildByName("mFullComboMark")) combo->setPosition(side * kComboX, 0);
        if (engine::Node* like = stars->getChildByName("mSongLikeBtn")) like->setPosition(side * kLikeX, 0);
    }
    const struct {
        const char *button, *icon, *label;
    } pairs[] = {{"Gold", "mGoldIcon", "mGoldlabel"}, {"Video", "mVideoAd", "mVideoPlay"}};
    for (const auto& pair : pairs) {
        engine::Node* button = bg->getChildByName(pair.button);
        if (!button) continue;
        engine::Node* icon = button->getChildByName(pair.icon);
        engine::Node* label = button->getChildByName(pair.label);
        if (icon && label) centrePair(button, icon, label, 12);
    }
}

// With a button 200 wide, an icon of 40, a label of 88 and a gap of 12, the margin is 30: the icon
// ends at 70 and the label starts at 82. Mirrored, the icon starts at 130 and the label ends at
// 118.
void SongRowLayout::centrePair(engine::Node* button, engine::Node* icon, engine::Node* label, float gap) {
    const engine::Size& size = button->getContentSize();
    const float iconW = icon->getContentSize().width * icon->getScaleX();
    const float labelW = label->getContentSize().width * label->getScaleX();
    // The icon's far edge and the label's near edge meet at the gap; the pair as a whole is centred.
    const float iconEnd = (size.width - iconW - gap - labelW) / 2 + iconW;
    if (MultiLanguageManager::getInstance()->isRightToLeft()) {
        icon->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setAnchorPoint(engine::Vec2(1, 0.5f));
        icon->setPosition(size.width - iconEnd, size.height / 2);
        label->setPosition(size.width - iconEnd - gap, size.height / 2);
    } else {
        icon->setAnchorPoint(engine::Vec2(1, 0.5f));
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        icon->setPosition(iconEnd, size.height / 2);
        label->setPosition(iconEnd + gap, size.height / 2);
    }
}

void SongRowLayout::fitWidth(engine::Node* label, float maxWidth) {
    if (!label) return;
    if (auto* localised = dynamic_cast<MultiLangLabelTTF*>(label)) {
        localised->setFitWidth(maxWidth);
        return;
    }
    // The content size leaves out the node's own scale, so refitting doesn't compound: 300 in 240
    // gives 0.8 each time, and a shorter text returns to 1.
    float width = label->getContentSize().width;
    label->setScale(width > maxWidth && width > 0 ? maxWidth / width : 1.0f);
}

void SongRowLayout::fitLabels(engine::Node* bg) {
    const engine::Size& s = bg->getContentSize();
    float badge = 0;
    if (engine::Node* smash = bg->getChildByName("mSmashIcon")) badge = std::max(badge, smash->getContentSize().width);
    if (engine::Node* shoot = bg->getChildByName("mShootIcon")) badge = std::max(badge, shoot->getContentSize().width);
    // On a row 700 wide with a badge of 80, titles must end at 598; starting at 182, they get 416.
    // Mirroring keeps these widths.
    float titleRight = s.width - 10 - badge - 12;
    fitWidth(bg->getChildByName("mTitle1"), titleRight - (s.width / 2 - 168));
    fitWidth(bg->getChildByName("mTitle2"), titleRight - (s.width / 2 - 168));
    fitWidth(bg->getChildByName("mAuthor"), s.width - 24 - (s.width / 2 - 170));
}
