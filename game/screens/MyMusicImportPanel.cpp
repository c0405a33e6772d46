/*
 * Runs one import behind a modal panel and shows its progress or its failure. build() creates the
 * labels, the bar and the button before it starts the import, since onProgress() and onResult()
 * work on those children. m_ticket and m_finished together tell whether an import is running; once
 * m_finished is set, later reports are dropped. A result that arrives while the panel is not
 * running waits in m_pending until onReturn() hands it back to onResult().
 */
#include "screens/MyMusicImportPanel.h"

#include <algorithm>

#include "data/MySprite.h"
#include "engine/base/Log.h"
#include "gui/xomUIProgressBar.h"
#include "i18n/CStrinCfg.h"
#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MultiLanguageManager.h"
#include "i18n/MySelfLabelTTF.h"

namespace {

const char* const kStageKeys[] = {"MyMusicStageDecode", "MyMusicStageAnalyse", "MyMusicStageChart"};
// Same order as the keys above and as stageIndex(). onResult() spells these names out again to
// hide the labels, so a renamed one must change there too.
const char* const kStageNames[] = {"mStage0", "mStage1", "mStage2"};
constexpr float kW = 640;  // the panel's picture
const engine::Color3B kTitle(165, 233, 255);
const engine::Color3B kStageDone(95, 242, 255);
const engine::Color3B kStageNow(255, 255, 255);
const engine::Color3B kStageLater(130, 118, 190);
const engine::Color3B kErrorColor(255, 140, 160);

std::string fileNameOf(const std::string& path) {
    // Only a forward slash splits: "music/a.mp3" gives "a.mp3", and a path without one is shown
    // whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int stageIndex(MyMusicLibrary::Stage stage) {
    switch (stage) {
        case MyMusicLibrary::Stage::Decode:
            return 0;
        case MyMusicLibrary::Stage::Analyse:
            return 1;
        case MyMusicLibrary::Stage::Chart:
            return 2;
    }
    return 0;
}

}  // namespace

MyMusicImportPanel* MyMusicImportPanel::create(const std::string& path, Done done) {
    auto* panel = new MyMusicImportPanel();
    panel->m_path = path;
    panel->m_done = std::move(done);
    panel->setName(kName);
    return engine::autoreleased(panel, panel->init());
}

MyMusicImportPanel::~MyMusicImportPanel() {
    // Expires the callbacks' weak pointers first, so one called from inside cancelImport() cannot
    // reach the half-destroyed panel.
    m_alive.reset();
    if (isImporting()) {
        if (MyMusicLibrary* library = MyMusicLibrary::peekInstance()) library->cancelImport(m_ticket);
    }
}

void MyMusicImportPanel::build() {
    MultiLangLabelTTF* title = addText("MyMusicImporting", "mTitle", 40, kW / 2, 410, 560, 1);
    title->setColor(kTitle);
    MySelfLabelTTF* file = MySelfLabelTTF::create(fileNameOf(m_path), 28, engine::Size::ZERO,
                                                  engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    file->setName("mFileName");
    file->setColor(engine::Color3B(190, 163, 229));
    file->setPosition(kW / 2, 352);
    const float width = file->getContentSize().width;
    // Long names are shrunk, not cut: a label 700 wide gets a scale of 0.8.
    if (width > 560) file->setScale(560 / width);
    panel()->addChild(file, 1);

    m_bar = xomUIProgressBar::create("SplashScene/jdt1.png", "SplashScene/jdt2.png");
    m_bar->setName("mBar");
    m_bar->setPosition(kW / 2, 272);
    m_bar->setPercentage(0);
    panel()->addChild(m_bar, 1);
    // The stages in reading order, and the bar filling the same way.
    const bool mirrored = MultiLanguageManager::getInstance()->isRightToLeft();
    if (mirrored) m_bar->setDirection(kProgressRight);
    const float side = mirrored ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i)
        addText(kStageKeys[i], kStageNames[i], 26, kW / 2 + side * 190.0f * static_cast<float>(i - 1), 216, 180, 2);
    // The failure's words take the bar's place.
    MultiLangLabelTTF* error = addText("MyMusicErrBroken", "mError", 32, kW / 2, 250, 560, 3);
    error->setColor(kErrorColor);
    error->setVisible(false);
    addButton("song/kk4.png", "mButton", "MyMusicCancel", kW / 2, 90, [this] { onButton(); });
    showStage(0);

    // Should a callback run inside startImport(), it could remove the panel before m_ticket is
    // written; this reference keeps it alive until then.
    engine::RefPtr<MyMusicImportPanel> keep(this);
    std::weak_ptr<bool> alive = m_alive;
    m_ticket = MyMusicLibrary::getInstance()->startImport(
        m_path,
        [this, alive](MyMusicLibrary::Stage stage, float share) {
            if (!alive.expired()) onProgress(stage, share);
        },
        [this, alive](const MyMusicLibrary::Result& result) {
            if (!alive.expired()) onResult(result);
        });
}

void MyMusicImportPanel::showStage(int stage) {
    for (int i = 0; i < 3; ++i) {
        if (engine::Node* label = panel() ? panel()->getChildByName(kStageNames[i]) : nullptr)
            label->setColor(i < stage ? kStageDone : i == stage ? kStageNow : kStageLater);
    }
}

// Each stage fills a third of the bar: Analyse at a share of 0.5 gives (1 + 0.5) * 100 / 3 = 50.
// Shares outside 0 to 1 are clamped.
void MyMusicImportPanel::onProgress(MyMusicLibrary::Stage stage, float share) {
    if (m_finished) return;
    const int index = stageIndex(stage);
    // Never back: a stage's last report and the next one's first may arrive in either order.
    m_percent = std::max(m_percent, (static_cast<float>(index) + std::clamp(share, 0.0f, 1.0f)) * 100.0f / 3.0f);
    if (m_bar) m_bar->setPercentage(m_percent);
    showStage(index);
}

void MyMusicImportPanel::onReturn() {
    if (!m_pending) return;
    // Taken out first, so that onResult() can store the result anew if the panel is not running
    // after all.
    std::unique_ptr<MyMusicLibrary::Result> pending = std::move(m_pending);
    onResult(*pending);
}

void MyMusicImportPanel::onResult(const MyMusicLibrary::Result& result) {
    if (m_finished) return;
    // m_finished stays false here, or the same result would be dropped when onReturn() delivers
    // it.
    if (!isRunning()) {
        m_pending = std::make_unique<MyMusicLibrary::Result>(result);
        return;
    }
    m_finished = true;
    engine::RefPtr<MyMusicImportPanel> keep(this);
    if (result.ok) {
        if (m_done) {
            Done done = m_done;
            done(result);
        }
        removeFromParent();
        return;
    }
    if (result.errorKey == "MyMusicErrCancelled") {
        removeFromParent();
        return;
    }
    engine::log("screens/MyMusicImportPanel: %s not imported: %s", m_path.c_str(), result.error.c_str());
    m_errorShown = true;
    for (const char* name : {"mBar", "mStage0", "mStage1", "mStage2"}) {
        if (engine::Node* part = panel()->getChildByName(name)) part->setVisible(false);
    }
    if (auto* error = dynamic_cast<MultiLangLabelTTF*>(panel()->getChildByName("mError"))) {
        // A reason the string tables do not know yet still gets words the player can read.
        const std::string& key = result.errorKey;
        // A key is taken as unknown when the lookup gives back the key itself; such a key and an
        // empty one both fall back to "MyMusicErrBroken".
        error->updateView(!key.empty() && key != getLocalString(key.c_str()) ? key : "MyMusicErrBroken");
        error->setVisible(true);
    }
    // The same button stays with a new caption; with m_finished set, onButton() only removes the
    // panel.
    if (engine::Node* button = panel()->getChildByName("mButton")) {
        if (auto* title = dynamic_cast<MultiLangLabelTTF*>(button->getChildByName("Title")))
            title->updateView("MyMusicClose");
    }
}

void MyMusicImportPanel::onButton() {
    // Should cancelImport() deliver a result at once, onResult() removes the panel inside that
    // call; the reference keeps it valid for the lines after.
    engine::RefPtr<MyMusicImportPanel> keep(this);
    if (isImporting()) MyMusicLibrary::getInstance()->cancelImport(m_ticket);
    m_finished = true;
    removeFromParent();
}
