// Asks before an imported song goes: its title, "Remove this song and its progress?", Remove and Keep. Keep,
// the back key and Escape leave everything as it was; Remove runs the caller's callback, then the panel goes.
//
// Lifetime: an engine node (create() answers it autoreleased), added to the running scene. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "screens/MyMusicModal.h"

class MyMusicRemoveQuestion : public MyMusicModal {
public:
    static constexpr const char* kName = "mRemoveQuestion";

    static MyMusicRemoveQuestion* create(int songId, const std::string& title, std::function<void(int songId)> remove);

    void onRemove();
    void onKeep();
    int getSongId() const { return m_songId; }

protected:
    MyMusicRemoveQuestion() = default;
    void build() override;
    void onBack() override { onKeep(); }

private:
    int m_songId = 0;
    std::string m_title;
    std::function<void(int)> m_remove;
};
