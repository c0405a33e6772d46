// Screen adaptation: turns the real frame size into a design resolution based on 720 x 1280 and the
// scales that full-screen pictures need. Created on first use and kept for the life of the process.
#pragma once

#include "engine/base/Math.h"

class GameConfig {
public:
    static GameConfig* getInstance();
    /// Forgets the singleton so the next getInstance() adapts anew (tests, window resizes before start-up).
    static void resetInstance();

    static void setDesignDeviceSize(const engine::Size& size) { _designDeviceSize = size; }
    static const engine::Size& getDesignDeviceSize() { return _designDeviceSize; }
    /// Hands the design resolution to the engine's view with the show-all policy.
    static void adpativeScreen();

    void initData();
    /// designWScale when designHScale equals bgScale, else designHScale.
    float getDesignScale() const;

    virtual ~GameConfig() = default;
    virtual engine::Size getDesignResolutionSize() const { return m_designResolutionSize; }
    virtual void setDesignResolutionSize(const engine::Size& size) { m_designResolutionSize = size; }
    virtual float getBgScale() const { return bgScale; }
    virtual void setBgScale(float v) { bgScale = v; }
    virtual float getDesignWScale() const { return designWScale; }
    virtual void setDesignWScale(float v) { designWScale = v; }
    virtual float getDesignHScale() const { return designHScale; }
    virtual void setDesignHScale(float v) { designHScale = v; }

private:
    GameConfig() = default;

    engine::Size m_designResolutionSize;
    float bgScale = 1.0f;
    float designWScale = 1.0f;
    float designHScale = 1.0f;

    static GameConfig* instance;
    static engine::Size _designDeviceSize;
};
