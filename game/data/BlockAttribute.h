// One beat event of a song: the block the player lands on, with the second-track notes that sound
// while it lasts. Times are seconds from the start of the song; lengths are beat units.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class BlockAttribute : public engine::Ref {
public:
    /// Returns an autoreleased record with an empty second list.
    static BlockAttribute* create(float time, float length, const std::string& str, float lengthTime);

    // Records and their second lists come from a pool of fixed-size slots (BlockAttribute.cpp says why).
    static void* operator new(size_t size) { return allocate(size); }
    static void operator delete(void* pointer, size_t size) { deallocate(pointer, size); }
    /// A pooled slot when `bytes` fits one, else the general heap; give it back with the same count.
    static void* allocate(size_t bytes);
    static void deallocate(void* pointer, size_t bytes);

    BlockAttribute() = default;
    /// A record with those values, named by `nameSize` bytes at `name`; the caller owns its one reference.
    BlockAttribute(float time, float length, const char* name, size_t nameSize, float lengthTime)
        : m_blockTime(time), m_blockLength(length), m_blockStr(name, nameSize), m_blockLengthTime(lengthTime) {}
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
    /// Appends a second-track note, taking over the caller's reference (a merge hands its own over).
    void adoptSecondAttribute(BlockAttribute* attribute) {
        if (attribute) m_secondAttributes.push_back(attribute);
    }
    std::vector<BlockAttribute*> getSecondAttribute() const {
        return std::vector<BlockAttribute*>(m_secondAttributes.begin(), m_secondAttributes.end());
    }
    size_t getSecondAttributeCount() const { return m_secondAttributes.size(); }
    /// Room for `count` second-track notes in all, so a merge grows the list once.
    void reserveSecondAttributes(size_t count) { m_secondAttributes.reserve(count); }

private:
    template <typename T>
    struct PoolAllocator {
        using value_type = T;
        PoolAllocator() = default;
        template <typename U>
        PoolAllocator(const PoolAllocator<U>&) {}
        T* allocate(size_t count) { return static_cast<T*>(BlockAttribute::allocate(count * sizeof(T))); }
        void deallocate(T* pointer, size_t count) { BlockAttribute::deallocate(pointer, count * sizeof(T)); }
        template <typename U>
        bool operator==(const PoolAllocator<U>&) const {
            return true;
        }
        template <typename U>
        bool operator!=(const PoolAllocator<U>&) const {
            return false;
        }
    };

    float m_blockTime = 0.0f;
    float m_blockLength = 0.0f;
    std::string m_blockStr;
    float m_blockLengthTime = 0.0f;
    std::vector<BlockAttribute*, PoolAllocator<BlockAttribute*>> m_secondAttributes;
};
