/*
 * Loads armature description files and hands out the parsed armatures by name. addArmatureFileInfo
 * reads a file, has parse turn its JSON into ArmatureData with defaults filled in, loads sprite
 * sheets if a display has no frame yet, and only then enters the results in m_armatures. m_files
 * remembers which names came from which path, so that removeArmatureFileInfo can take them out
 * again. Bad entries inside a file are skipped or replaced by defaults, while a file that is not
 * JSON or lacks its armature list is refused as a whole.
 */
#include "engine/armature/ArmatureDataManager.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cfloat>

#include "engine/armature/ArmatureData.h"
#include "engine/base/GlobalState.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {
std::unique_ptr<ArmatureDataManager>& slot() {
    static std::unique_ptr<ArmatureDataManager> instance;
    return instance;
}

// Keeps the trailing slash so that a relative name can simply be appended: "a/b/hero.ExportJson"
// gives "a/b/", and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

using Value = rapidjson::Value;

// Gives the fallback for a missing key and for a value of another type alike. Like the other
// helpers here it needs a JSON object, because FindMember may not be called on anything else, so
// callers check IsObject first.
float number(const Value& object, const char* key, float fallback) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsNumber()) return fallback;
    // A double past the float range has no float value: clamped rather than converted.
    return static_cast<float>(
        clampf(it->value.GetDouble(), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}
// Applies the same test as number, so a field of the wrong type counts as missing and a keyframe
// inherits it instead of resetting it to a default.
bool has(const Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber();
}
std::string text(const Value& object, const char* key, const std::string& fallback = "") {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : fallback;
}
// The result points into the parsed document and is valid only while that document lives.
const Value* array(const Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

// Leaves out untouched when the name is unknown, so the caller has to choose the ease itself.
bool easeOf(const std::string& name, TweenEase& out) {
    static const std::pair<const char*, TweenEase> names[] = {
        {"none", TweenEase::NONE},        {"linear", TweenEase::LINEAR},         {"quadIn", TweenEase::QUAD_IN},
        {"quadOut", TweenEase::QUAD_OUT}, {"quadInOut", TweenEase::QUAD_IN_OUT}, {"sineOut", TweenEase::SINE_OUT},
        {"backOut", TweenEase::BACK_OUT},
    };
    for (const auto& [n, e] : names)
        if (name == n) {
            out = e;
            return true;
        }
    return false;
}

BoneData parseBone(const Value& b) {
    BoneData bone;
    bone.name = text(b, "name");
    bone.parent = text(b, "parent");
    bone.z = clampToInt(number(b, "z", 0));
    // An entry that is not a string is kept as an empty name, because keyframes refer to displays
    // by index and dropping one would shift those after it.
    if (const Value* displays = array(b, "displays"))
        for (const Value& d : displays->GetArray()) bone.displays.push_back(d.IsString() ? d.GetString() : "");
    bone.x = number(b, "x", 0);
    bone.y = number(b, "y", 0);
    bone.scaleX = number(b, "scaleX", 1);
    bone.scaleY = number(b, "scaleY", 1);
    bone.rotation = number(b, "rotation", 0);
    bone.opacity = std::clamp(number(b, "opacity", 255), 0.0f, 255.0f);
    bone.additive = text(b, "blend", "normal") == "additive";
    return bone;
}

/// Keyframes sorted by frame with missing fields filled from the previous keyframe (the first from the rest pose).
std::vector<KeyFrame> parseTrack(const Value& frames, const BoneData& bone, const std::string& where) {
    std::vector<const Value*> sorted;
    for (const Value& f : frames.GetArray())
        if (f.IsObject()) sorted.push_back(&f);
    // A stable sort keeps keyframes of the same frame in file order, which decides the one that
    // survives below.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Value* a, const Value* b) { return number(*a, "frame", 0) < number(*b, "frame", 0); });
    std::vector<KeyFrame> out;
    KeyFrame previous;
    // Position, rotation and scale are relative to the rest pose, so the KeyFrame defaults already
    // mean "at rest". Opacity is absolute and has to be taken from the bone.
    previous.opacity = bone.opacity;
    for (const Value* f : sorted) {
        // Starting from the previous keyframe is what fills the gaps: x = 10 at frame 0 and only y
        // = 3 at frame 5 give (10, 3) at frame 5. The ease and the display carry over in the same
        // way.
        KeyFrame k = previous;
        k.frame = std::max(0, clampToInt(number(*f, "frame", 0)));
        if (has(*f, "x")) k.x = number(*f, "x", 0);
        if (has(*f, "y")) k.y = number(*f, "y", 0);
        if (has(*f, "rotation")) k.rotation = number(*f, "rotation", 0);
        if (has(*f, "scaleX")) k.scaleX = number(*f, "scaleX", 1);
        if (has(*f, "scaleY")) k.scaleY = number(*f, "scaleY", 1);
        if (has(*f, "opacity")) k.opacity = std::clamp(number(*f, "opacity", 255), 0.0f, 255.0f);
        if (has(*f, "display")) k.display = clampToInt(number(*f, "display", 0));
        std::string ease = text(*f, "ease");
        if (!ease.empty() && !easeOf(ease, k.ease))
            log("ArmatureDataManager: %s: unknown ease \"%s\", using linear", where.c_str(), ease.c_str()),
                k.ease = TweenEase::LINEAR;
        // A bone without displays ends up here on its first keyframe too, since the default index
        // 0 is already out of range. The -1 is then inherited until a later keyframe names a
        // display.
        if (k.display >= static_cast<int>(bone.displays.size())) {
            log("ArmatureDataManager: %s: display %d out of range, hiding", where.c_str(), k.display);
            k.display = -1;
        }
        // Only the entry is dropped, not its values: k was built from it, so fields that just the
        // earlier keyframe set are still in k. Negative frames were raised to 0 above and can meet
        // here as well.
        if (!out.empty() && out.back().frame == k.frame) out.pop_back();  // the later keyframe wins
        out.push_back(k);
        previous = k;
    }
    return out;
}
}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!slot()) {
        slot().reset(new ArmatureDataManager());
        // Registration happens at each creation, so an instance made after destroyInstance is
        // registered again.
        GlobalState::add(GlobalState::ARMATURES, "ArmatureDataManager", &ArmatureDataManager::destroyInstance);
    }
    return slot().get();
}

void ArmatureDataManager::destroyInstance() {
    slot().reset();
}

// Writes only to out and sheets, and every failing return comes before the first write, so a
// refused file leaves nothing behind.
bool ArmatureDataManager::parse(const std::string& json, const std::string& folder, const std::string& file,
                                std::map<std::string, std::shared_ptr<ArmatureData>>& out,
                                std::set<std::string>& sheets) {
    rapidjson::Document doc;
    // Iterative: nesting cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        log("ArmatureDataManager: \"%s\" is not JSON (%s at %zu)", file.c_str(),
            doc.HasParseError() ? rapidjson::GetParseError_En(doc.GetParseError()) : "not an object",
            doc.HasParseError() ? doc.GetErrorOffset() : 0);
        return false;
    }
    const Value* armatures = array(doc, "armatures");
    if (!armatures) {
        log("ArmatureDataManager: \"%s\" has no \"armatures\" array", file.c_str());
        return false;
    }
    // A different format name or a newer version is only reported, and reading goes on. A missing
    // version counts as 1.
    if (text(doc, "format") != "korvane-armature" || number(doc, "version", 1) > 1)
        log("ArmatureDataManager: \"%s\" is format \"%s\" version %g; reading it as korvane-armature 1", file.c_str(),
            text(doc, "format").c_str(), number(doc, "version", 1));
    if (const Value* list = array(doc, "sheets"))
        for (const Value& s : list->GetArray())
            if (s.IsString()) sheets.insert(folder + s.GetString());

    for (const Value& a : armatures->GetArray()) {
        if (!a.IsObject() || text(a, "name").empty()) {
            log("ArmatureDataManager: \"%s\": an armature without a name is skipped", file.c_str());
            continue;
        }
        auto data = std::make_shared<ArmatureData>();
        data->name = text(a, "name");
        data->folder = folder;
        // Bones have to be read before movements, because each track is resolved against its
        // bone's displays and opacity.
        if (const Value* bones = array(a, "bones"))
            for (const Value& b : bones->GetArray()) {
                if (!b.IsObject()) continue;
                BoneData bone = parseBone(b);
                // Names identify bones in tracks and lookups, so the first bone of a name stays
                // and later ones are skipped.
                if (bone.name.empty() || data->getBone(bone.name)) {
                    log("ArmatureDataManager: \"%s\": armature \"%s\": bone without a unique name skipped",
                        file.c_str(), data->name.c_str());
                    continue;
                }
                data->bones.push_back(std::move(bone));
            }
        if (const Value* movements = array(a, "movements"))
            for (const Value& m : movements->GetArray()) {
                if (!m.IsObject()) continue;
                MovementData movement;
                movement.name = text(m, "name");
                movement.fps = number(m, "fps", 60);
                // A zero or negative rate could not advance a movement, so it falls back to the
                // default.
                if (movement.fps <= 0) movement.fps = 60;
                movement.duration = std::max(0, clampToInt(number(m, "duration", 0)));
                auto loop = m.FindMember("loop");
                movement.loop = loop != m.MemberEnd() && loop->value.IsBool() && loop->value.GetBool();
                if (const Value* tracks = array(m, "tracks"))
                    for (const Value& t : tracks->GetArray()) {
                        std::string boneName = t.IsObject() ? text(t, "bone") : "";
                        const BoneData* bone = data->getBone(boneName);
                        const Value* frames = t.IsObject() ? array(t, "frames") : nullptr;
                        std::string where = "\"" + file + "\" " + data->name + "/" + movement.name + "/" + boneName;
                        if (!bone || !frames) {
                            log("ArmatureDataManager: %s: track of an unknown bone or without frames skipped",
                                where.c_str());
                            continue;
                        }
                        // A second track for the same bone in a movement replaces the first; the
                        // two are not merged.
                        movement.tracks[boneName] = parseTrack(*frames, *bone, where);
                    }
                data->animation.addMovement(std::move(movement));
            }
        // Of two armatures with the same name in one file, the later one is kept.
        out[data->name] = data;
    }
    return true;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    // A path already loaded is not read again; to pick up a changed file, remove it first.
    if (isArmatureFileInfoLoaded(path)) return true;
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        log("ArmatureDataManager: armature file \"%s\" not found", path.c_str());
        return false;
    }
    std::map<std::string, std::shared_ptr<ArmatureData>> parsed;
    std::set<std::string> sheets;
    if (!parse(files->getStringFromFile(path), folderOf(path), path, parsed, sheets)) return false;
    // A sheet loaded before (one of pictures drawn together with these) keeps serving the frames it
    // holds; the file's own sheets are read only for what no loaded sheet has, and stand behind it.
    const std::vector<std::string> sheetList(sheets.begin(), sheets.end());
    bool missing = false;
    for (auto& [name, data] : parsed) {
        // Sheets are listed per file, so each armature of the file gets the whole list.
        data->sheets = sheetList;
        for (const BoneData& bone : data->bones)
            for (const std::string& display : bone.displays)
                missing |= !display.empty() && !SpriteFrameCache::getInstance()->getSpriteFrameByName(display);
    }
    // One display without a frame is enough to load all the file's sheets; if the cache has every
    // named display, none is read.
    if (missing) loadSheets(sheetList);
    std::set<std::string>& names = m_files[path];
    for (auto& [name, data] : parsed) {
        if (m_armatures.count(name))
            log("ArmatureDataManager: \"%s\" replaces armature \"%s\"", path.c_str(), name.c_str());
        m_armatures[name] = data;
        names.insert(name);
    }
    return true;
}

// The list built by addArmatureFileInfo comes from a std::set, so sheets load in path order and
// each one once.
void ArmatureDataManager::loadSheets(const std::vector<std::string>& sheets) {
    for (const std::string& sheet : sheets)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet, FramePrecedence::Under);
}

// An unknown path is ignored. Sprite frames loaded for the file stay in the cache, and an
// ArmatureData that someone still shares lives on until its last owner lets go.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
    auto it = m_files.find(path);
    if (it == m_files.end()) return;
    for (const std::string& name : it->second) m_armatures.erase(name);
    m_files.erase(it);
}

// Returns shared ownership, so the description outlasts its removal or replacement here for as
// long as the caller holds it.
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = m_armatures.find(name);
    return it == m_armatures.end() ? nullptr : it->second;
}

// Returns a plain pointer into the shared ArmatureData, which does not keep it alive: hold the
// result of getArmatureData if the file may be removed meanwhile.
const AnimationData* ArmatureDataManager::getAnimationData(const std::string& name) const {
    auto it = m_armatures.find(name);
    return it == m_armatures.end() ? nullptr : &it->second->animation;
}

}  // namespace engine
