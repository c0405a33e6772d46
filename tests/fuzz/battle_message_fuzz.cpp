// Feeds arbitrary text to the battle message reader; every message it accepts must survive a round trip
// through its own wire form unchanged.
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "platform/MultiplayerMessage.h"

namespace {
void check(const std::string& text) {
    engine::RefPtr<MultiplayerMessage> message(MultiplayerMessage::create(text));
    if (!message) return;
    engine::RefPtr<MultiplayerMessage> again(MultiplayerMessage::create(message->toJson()));
    if (!again || again->getType() != message->getType() || again->getValue() != message->getValue()) {
        __builtin_trap();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(std::string(reinterpret_cast<const char*>(data), size));
    // The messages are autoreleased: a frame's end would free them.
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
