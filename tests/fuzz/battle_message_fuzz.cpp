// Feeds arbitrary text to the battle message reader; every message it accepts must survive a round trip
// through its own wire form unchanged.
#include <cstdint>
#include <string>

#include "engine/base/RefPtr.h"
#include "platform/MultiplayerMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::RefPtr<MultiplayerMessage> message(MultiplayerMessage::create(text));
    if (!message) return 0;
    engine::RefPtr<MultiplayerMessage> again(MultiplayerMessage::create(message->toJson()));
    if (!again || again->getType() != message->getType() || again->getValue() != message->getValue()) {
        __builtin_trap();
    }
    return 0;
}
