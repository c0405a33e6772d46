// The modal layer shown while a song file downloads before the song may start: it blocks every touch
// below it and shows the percentage, adds a slow-download notice after 15 s, and on failure says in the
// player's words what went wrong, with the code small beneath and a Retry button. A close button (and
// Escape or the back key) leaves at any moment. On success it runs its finish callback and removes itself.
//
// Lifetime: an engine node (create() answers it autoreleased). Set the song string and id, then add it to
// the running scene: entering the stage builds the view and starts the download. While the layer's scene is
// covered by another, results wait for its return. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Layer.h"

class MultiLangLabelTTF;
class MySelfLabelTTF;
class MySprite;

class DownLoadLayer : public engine::Layer {
public:
    static constexpr float kSlowSeconds = 15.0f;

    using FinishCallback = std::function<void(engine::Ref* layer)>;
    using ResultCallback = std::function<void(int code, int internalCode)>;

    static DownLoadLayer* create();
    ~DownLoadLayer() override;

    void setSongStr(const std::string& song) { m_songStr = song; }
    const std::string& getSongStr() const { return m_songStr; }
    void setSongID(int id) { m_songID = id; }
    int getSongID() const { return m_songID; }
    /// Runs with the layer after a successful download, before the layer removes itself.
    void setFinishCallback(FinishCallback callback) { m_finishCallback = std::move(callback); }
    /// Runs once with the download's result pair, success or failure, before the layer acts on it (for
    /// callers that must tell failures apart, such as the desktop's play mode).
    void setResultCallback(ResultCallback callback) { m_resultCallback = std::move(callback); }

    void updateDownLoad(float percent);
    void updataDownLoadSuccess(int code, int internalCode);
    void updateLoadTime(float dt);
    void onClose(engine::Ref* sender);
    /// After a failure: the download starts again from the beginning, in this layer.
    void onRetry(engine::Ref* sender);

    /// The string-table key of the player's words for a failed download's pair.
    static const char* wordsKeyFor(int code, int internalCode);

    float getElapsed() const { return m_elapsed; }
    bool isErrorShown() const { return m_errorShown; }
    MySelfLabelTTF* getPercentLabel() const { return m_percentLabel; }
    MultiLangLabelTTF* getNoticeLabel() const { return m_noticeLabel; }
    /// The failure's code line ("code3" with the pair), under the words.
    MySelfLabelTTF* getCodeLabel() const { return m_codeLabel; }
    MySprite* getCloseButton() const { return m_closeBtn; }
    MySprite* getRetryButton() const { return m_retryBtn; }

    void onEnter() override;
    void onExit() override;

protected:
    DownLoadLayer() = default;

private:
    void initView();
    void addButtons(const engine::Size& win);
    void listen();
    void startDownload();
    /// Puts the notice at `bottom` and shrinks its font until it fits below the hint.
    void placeNotice(float bottom);

    std::string m_songStr;
    int m_songID = -1;
    float m_elapsed = 0;
    bool m_viewBuilt = false;
    bool m_errorShown = false;
    bool m_resultSeen = false;
    FinishCallback m_finishCallback;
    ResultCallback m_resultCallback;
    MySprite* m_closeBtn = nullptr;              // child
    MySprite* m_retryBtn = nullptr;              // child
    engine::Node* m_spinner = nullptr;           // child
    MySelfLabelTTF* m_percentLabel = nullptr;    // child
    MultiLangLabelTTF* m_noticeLabel = nullptr;  // child
    MySelfLabelTTF* m_codeLabel = nullptr;       // child
    float m_noticeTop = 0;                       // the notice stays below this
};
