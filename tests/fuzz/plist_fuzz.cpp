// Property lists as the sprite sheets and particle files read them: the XML reader itself, every value
// read as each type, and the particle system built from the file.
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/services/PropertyList.h"

namespace {
void visit(const engine::PlistValue& value, int depth) {
    (void)value.asInt(0);
    (void)value.asDouble(0);
    (void)value.asBool(false);
    (void)value.asString("");
    for (const auto& entry : value.asDict()) visit(entry.second, depth + 1);
    for (const auto& item : value.asArray()) visit(item, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    visit(engine::parsePropertyList(xml, "fuzz"), 0);

    std::string name = fuzz::place("input.plist", data, size);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name);
    engine::SpriteFrameCache::destroyInstance();
    if (engine::ParticleSystem* particles = engine::ParticleSystem::create(name)) {
        for (int i = 0; i < 5; ++i) particles->update(0.1f);
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
