// The modal layer shown while a song file downloads before the song may start: it blocks every touch
// below it, shows the percentage, turns into a slow-download notice after 15 s or an error text on failure
// (both with a close button), and on success runs its finish callback and removes itself.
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

    float getElapsed() const { return m_elapsed; }
    bool isErrorShown() const { return m_errorShown; }
    MySelfLabelTTF* getPercentLabel() const { return m_percentLabel; }
    MultiLangLabelTTF* getNoticeLabel() const { return m_noticeLabel; }
    MySprite* getCloseButton() const { return m_closeBtn; }

    void onEnter() override;
    void onExit() override;

protected:
    DownLoadLayer() = default;

private:
    void initView();
    void listen();
    void showCloseButton();
    void fitNotice();

    std::string m_songStr;
    int m_songID = -1;
    float m_elapsed = 0;
    bool m_viewBuilt = false;
    bool m_errorShown = false;
    bool m_resultSeen = false;
    FinishCallback m_finishCallback;
    ResultCallback m_resultCallback;
    MySprite* m_closeBtn = nullptr;              // child
    MySelfLabelTTF* m_percentLabel = nullptr;    // child
    MultiLangLabelTTF* m_noticeLabel = nullptr;  // child
};
