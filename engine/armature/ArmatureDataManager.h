// Armature descriptions by name, loaded from ".ExportJson" files (see docs/formats.md) together with the
// sprite sheets they list. Main thread only; getInstance() creates it, destroyInstance() forgets everything.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct ArmatureData;
class AnimationData;

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    /// Loads the file's armatures, and its sheets unless loaded sheets already serve every display by
    /// name (see docs/formats.md); a file already loaded is not read again. The file's sheets load under
    /// frames of the same names (FramePrecedence::Under). Answers false (one log line) when the file is
    /// missing or not an armature file; its armatures are then unknown.
    bool addArmatureFileInfo(const std::string& exportJsonPath);
    /// Loads sheets of an armature file under the frames already served (no-op for those loaded).
    static void loadSheets(const std::vector<std::string>& sheets);
    bool isArmatureFileInfoLoaded(const std::string& exportJsonPath) const { return m_files.count(exportJsonPath) > 0; }
    /// Forgets the armatures of the file (sheets stay in the sprite-frame cache).
    void removeArmatureFileInfo(const std::string& exportJsonPath);

    /// The armature of that name, or nullptr. Armatures are shared by the nodes made from them.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    /// Its movements, or nullptr; valid while the armature data is held.
    const AnimationData* getAnimationData(const std::string& name) const;

    /// Parses ".ExportJson" text into `out` (by armature name); false with one log line when it is malformed.
    static bool parse(const std::string& json, const std::string& folder, const std::string& nameForLog,
                      std::map<std::string, std::shared_ptr<ArmatureData>>& out, std::set<std::string>& sheets);

private:
    ArmatureDataManager() = default;
    std::map<std::string, std::shared_ptr<const ArmatureData>> m_armatures;
    std::map<std::string, std::set<std::string>> m_files;  // file -> armature names
};

}  // namespace engine
