// Runs one interstitial flow: blocks every touch with an invisible layer, asks the host to show the ad
// when one is ready, and runs the continuation exactly once, whichever comes first of the ad closing,
// nothing to show, or the blocker's countdown running out. Main thread only.
#pragma once

#include <functional>

#include "engine/base/Ref.h"

class FullAdsHandler : public engine::Ref {
public:
    /// Created on first use; lives until the process ends (tests call destroyInstance()).
    static FullAdsHandler* getInstance();
    static void destroyInstance();
    ~FullAdsHandler() override;

    virtual std::function<void()> getFullCancelCallback() const { return m_fullCancelCallback; }
    virtual void setFullCancelCallback(std::function<void()> callback) { m_fullCancelCallback = std::move(callback); }
    virtual std::function<void()> getOnPopSceneCallback() const { return m_popSceneCallback; }
    virtual void setOnPopSceneCallback(std::function<void()> callback) { m_popSceneCallback = std::move(callback); }

    void showFull(std::function<void()> continuation, bool skip, bool extra);
    void showAvailableFull();
    void afterCallAdsCanceld();
    void cleanFullCallbacks();
    /// Blocks touches for 0.1 s, then runs the continuation.
    void onPopScene(std::function<void()> continuation);

private:
    FullAdsHandler() = default;
    void addBlocker();
    static void removeBlocker();

    std::function<void()> m_fullCancelCallback;
    std::function<void()> m_popSceneCallback;
    bool m_extra = false;
};
