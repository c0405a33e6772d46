// Armature files (".ExportJson").
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/armature/ArmatureData.h"
#include "engine/armature/ArmatureDataManager.h"

// Parses the input from memory into containers made anew for each run, so nothing collected from
// one input reaches the next. The results are not checked; only a crash counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::shared_ptr<engine::ArmatureData>> armatures;
    std::set<std::string> sheets;
    engine::ArmatureDataManager::parse(std::string(reinterpret_cast<const char*>(data), size), "armature/", "fuzz",
                                       armatures, sheets);
    return 0;
}
