// The modal panel of one import: the file's name, one bar over the three stages (reading the file, finding
// its beat, writing its charts) with the stages named beneath and the current one lit, and Cancel. A
// failure puts its localised words in place of the bar and Cancel becomes Close. Closing, the back key and
// Escape cancel a running import; a cancelled import leaves nothing behind. On success the panel runs its
// done callback with the result and removes itself.
//
// Lifetime: an engine node (create() answers it autoreleased); the import starts when it first enters the
// stage and is cancelled if the panel goes before it ends. Progress that comes while its scene is covered
// is shown all the same; its result waits for the return. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/MyMusicLibrary.h"
#include "screens/MyMusicModal.h"

class MySelfLabelTTF;
class xomUIProgressBar;

class MyMusicImportPanel : public MyMusicModal {
public:
    using Done = std::function<void(const MyMusicLibrary::Result& result)>;
    static constexpr const char* kName = "mImportPanel";

    /// A panel that imports `path` and runs `done` after a success (a new song, or one already there).
    static MyMusicImportPanel* create(const std::string& path, Done done);
    ~MyMusicImportPanel() override;

    void onProgress(MyMusicLibrary::Stage stage, float share);
    void onResult(const MyMusicLibrary::Result& result);
    /// Cancel while importing, Close after a failure: the panel goes either way.
    void onButton();

    /// The bar's value, 0 to 100, over all three stages.
    float getPercent() const { return m_percent; }
    bool isErrorShown() const { return m_errorShown; }
    bool isImporting() const { return m_ticket != 0 && !m_finished; }

protected:
    MyMusicImportPanel() = default;
    void build() override;
    void onBack() override { onButton(); }
    void onReturn() override;

private:
    void showStage(int stage);

    std::string m_path;
    Done m_done;
    int m_ticket = 0;
    bool m_finished = false;
    bool m_errorShown = false;
    float m_percent = 0;
    // A result that came while the panel's scene was covered, taken on its return (nothing starts unseen).
    std::unique_ptr<MyMusicLibrary::Result> m_pending;
    // Held by the library's callbacks as a weak pointer: a panel that is gone hears nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    xomUIProgressBar* m_bar = nullptr;  // child of the panel
};
