// One block of a run: a transparent sprite whose named children draw the pillar. It carries the
// per-block state the spawner, the frame update, the landing and the revival read and write.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"

class BlockSprite : public engine::Sprite {
public:
    /// An autoreleased block without a picture; null on failure.
    static BlockSprite* create();
    ~BlockSprite() override;

    virtual float getIsHit() const { return m_isHit; }
    virtual void setIsHit(float v) { m_isHit = v; }
    virtual float getBlockHeight() const { return m_blockHeight; }
    virtual void setBlockHeight(float v) { m_blockHeight = v; }
    virtual float getLongBlockNum() const { return m_longBlockNum; }
    virtual void setLongBlockNum(float v) { m_longBlockNum = v; }
    virtual float getTxDelayTime() const { return m_txDelayTime; }
    virtual void setTxDelayTime(float v) { m_txDelayTime = v; }
    virtual int getBlockVectorNum() const { return m_blockVectorNum; }
    virtual void setBlockVectorNum(int v) { m_blockVectorNum = v; }
    virtual float getBlockLengthTime() const { return m_blockLengthTime; }
    virtual void setBlockLengthTime(float v) { m_blockLengthTime = v; }
    virtual bool getBlockStartMove() const { return m_blockStartMove; }
    virtual void setBlockStartMove(bool v) { m_blockStartMove = v; }
    virtual float getBlockPosY() const { return m_blockPosY; }
    virtual void setBlockPosY(float v) { m_blockPosY = v; }

    /// Shows that picture (through the toolkit's sprite factory, so frames and files both work).
    void setPng(const std::string& name);

    void onEnter() override;
    void onExit() override;

protected:
    BlockSprite();

private:
    float m_isHit = 0.0f;
    float m_blockHeight = 0.0f;
    float m_longBlockNum = 0.0f;
    float m_txDelayTime = 0.1f;
    int m_blockVectorNum = 0;
    float m_blockLengthTime = 0.0f;
    bool m_blockStartMove = false;
    float m_blockPosY;
};
