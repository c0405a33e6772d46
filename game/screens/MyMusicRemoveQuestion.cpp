/*
 * Fills the shared modal with a song's title, a question and two buttons, and carries the answer
 * to the caller. create() stores the id, title and callback, and build() reads the title when the
 * panel first enters the stage. Both answers take the question off its parent; Remove then runs
 * the callback.
 */
#include "screens/MyMusicRemoveQuestion.h"

#include "i18n/MultiLangLabelTTF.h"
#include "i18n/MySelfLabelTTF.h"

namespace {
constexpr float kW = 640;  // the panel's picture
}

MyMusicRemoveQuestion* MyMusicRemoveQuestion::create(int songId, const std::string& title,
                                                     std::function<void(int songId)> remove) {
    auto* question = new MyMusicRemoveQuestion();
    question->m_songId = songId;
    question->m_title = title;
    question->m_remove = std::move(remove);
    question->setName(kName);
    return engine::autoreleased(question, question->init());
}

void MyMusicRemoveQuestion::build() {
    MySelfLabelTTF* title = MySelfLabelTTF::create(m_title, 40, engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                                   engine::TextVAlignment::CENTER);
    title->setName("mSongTitle");
    title->setColor(engine::Color3B(165, 233, 255));
    title->setPosition(kW / 2, 390);
    const float width = title->getContentSize().width;
    // A long title shrinks evenly: one 700 wide gets scale 0.8, and one of 560 or less keeps its
    // size.
    if (width > 560) title->setScale(560 / width);
    panel()->addChild(title, 1);
    addText("MyMusicRemoveAsk", "mQuestion", 34, kW / 2, 270, 560, 3);
    addButton("song/kk2.png", "mRemoveBtn", "MyMusicRemove", kW / 2 - 150, 100, [this] { onRemove(); });
    addButton("song/kk4.png", "mKeepBtn", "MyMusicKeep", kW / 2 + 150, 100, [this] { onKeep(); });
}

void MyMusicRemoveQuestion::onRemove() {
    // The question leaves its parent before the callback runs, so this reference is what keeps
    // m_songId readable.
    engine::RefPtr<MyMusicRemoveQuestion> keep(this);
    std::function<void(int)> remove = m_remove;
    removeFromParent();
    if (remove) remove(m_songId);
}

void MyMusicRemoveQuestion::onKeep() {
    engine::RefPtr<MyMusicRemoveQuestion> keep(this);
    removeFromParent();
}
