#include "data/BlockAttribute.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_POOL_POISON 1
#endif
#endif
#ifdef KORVANE_POOL_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace {

// A beatmap makes hundreds of records and their second lists at once, and they die together; taken from
// a free list, they cost a fraction of the general heap's round trip (which was most of a load). A slot
// holds a record or a second list of up to a record's size; a freed slot holds the next free one. Each
// thread keeps its own list, so the common path takes no lock; a slot freed on another thread simply
// joins that thread's list. Slabs are never given back: block lists live as long as the process.
struct FreeSlot {
    FreeSlot* next;
};

constexpr size_t kSlotSize = sizeof(BlockAttribute);
constexpr size_t kSlotsPerSlab = 256;
constexpr size_t kSlabBytes = kSlotSize * kSlotsPerSlab;
static_assert(kSlotSize >= sizeof(FreeSlot) && kSlotSize % alignof(BlockAttribute) == 0, "slots tile a slab");

thread_local FreeSlot* t_freeSlots = nullptr;

// Under AddressSanitizer a free slot stays poisoned, so a record used after its release is still caught.
void poison(void* slot) {
#ifdef KORVANE_POOL_POISON
    ASAN_POISON_MEMORY_REGION(slot, kSlotSize);
#else
    (void)slot;
#endif
}

void unpoison(void* slot) {
#ifdef KORVANE_POOL_POISON
    ASAN_UNPOISON_MEMORY_REGION(slot, kSlotSize);
#else
    (void)slot;
#endif
}

void addSlab() {
    static std::mutex mutex;
    static auto* slabs = new std::vector<unsigned char*>();  // kept reachable, never freed (see above)
    auto* slab = static_cast<unsigned char*>(::operator new(kSlabBytes));
    {
        std::lock_guard<std::mutex> lock(mutex);
        slabs->push_back(slab);
    }
    for (size_t i = kSlotsPerSlab; i-- > 0;) {
        auto* slot = reinterpret_cast<FreeSlot*>(slab + i * kSlotSize);
        slot->next = t_freeSlots;
        t_freeSlots = slot;
        poison(slot);
    }
}

}  // namespace

void* BlockAttribute::allocate(size_t bytes) {
    if (bytes > kSlotSize) return ::operator new(bytes);  // a long list or a larger derived record
    if (!t_freeSlots) addSlab();
    FreeSlot* slot = t_freeSlots;
    unpoison(slot);
    t_freeSlots = slot->next;
    return slot;
}

void BlockAttribute::deallocate(void* pointer, size_t bytes) {
    if (!pointer) return;
    if (bytes > kSlotSize) {
        ::operator delete(pointer);
        return;
    }
    auto* slot = static_cast<FreeSlot*>(pointer);
    slot->next = t_freeSlots;
    t_freeSlots = slot;
    poison(slot);
}

BlockAttribute* BlockAttribute::create(float time, float length, const std::string& str, float lengthTime) {
    auto* attribute = new BlockAttribute();
    attribute->setBlockTime(time);
    attribute->setBlockLength(length);
    attribute->setBlockStr(str);
    attribute->setBlockLengthTime(lengthTime);
    return engine::autoreleased(attribute);
}

BlockAttribute::~BlockAttribute() {
    for (BlockAttribute* second : m_secondAttributes) second->release();
}

void BlockAttribute::setSecondAttribute(BlockAttribute* attribute) {
    if (!attribute) return;
    attribute->retain();
    m_secondAttributes.push_back(attribute);
}
