// One beat event of a song: the block the player lands on, with the second-track notes that sound
// while it lasts. Times are seconds from the start of the song; lengths are beat units.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

class BlockAttribute : public engine::Ref {
public:
    /// Returns an autoreleased record with an empty second list.
    static BlockAttribute* create(float time, float length, const std::string& str, float lengthTime);

    BlockAttribute() = default;
    ~BlockAttribute() override;

    virtual float getBlockTime() const { return m_blockTime; }
    virtual void setBlockTime(float time) { m_blockTime = time; }
    virtual float getBlockLength() const { return m_blockLength; }
    virtual void setBlockLength(float length) { m_blockLength = length; }
    virtual std::string getBlockStr() const { return m_blockStr; }
    virtual void setBlockStr(const std::string& str) { m_blockStr = str; }
    virtual float getBlockLengthTime() const { return m_blockLengthTime; }
    virtual void setBlockLengthTime(float lengthTime) { m_blockLengthTime = lengthTime; }

    /// Appends a second-track note; the record retains it and releases it when it dies.
    void setSecondAttribute(BlockAttribute* attribute);
    std::vector<BlockAttribute*> getSecondAttribute() const { return m_secondAttributes; }

private:
    float m_blockTime = 0.0f;
    float m_blockLength = 0.0f;
    std::string m_blockStr;
    float m_blockLengthTime = 0.0f;
    std::vector<BlockAttribute*> m_secondAttributes;
};
