#include "AssetChecks.h"

#include <SDL.h>
#include <SDL_image.h>
#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace assetcheck {
namespace {

constexpr char kMarker[] = "dataencrypto";

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), {});
    return true;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Decodes a picture of the tree the way the game's decode hook sees it; sets w and h.
std::string decodePicture(const std::string& root, const std::string& rel, bool scrambled, int key, int& w, int& h) {
    std::vector<unsigned char> bytes;
    if (!readFile(root + "/" + rel, bytes)) return rel + ": missing";
    const bool marked = bytes.size() >= 12 && std::memcmp(bytes.data() + bytes.size() - 12, kMarker, 12) == 0;
    if (marked != scrambled) return rel + (scrambled ? ": not scrambled" : ": scrambled although scrambling is off");
    if (marked) {
        bytes.resize(bytes.size() - 12);
        for (auto& b : bytes) b ^= static_cast<unsigned char>(key & 0xFF);
    }
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!s) return rel + ": does not decode: " + IMG_GetError();
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return "";
}

bool parseSize(const std::string& s, int& w, int& h) { return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2; }

void checkPicture(const std::string& root, const Entry& e, bool scrambled, int key, std::vector<std::string>& out) {
    int w = 0, h = 0;
    const std::string err = decodePicture(root, e.path, scrambled, key, w, h);
    if (!err.empty()) return out.push_back(err);
    int ew, eh;
    if (e.attrs.count("size") && parseSize(e.attrs.at("size"), ew, eh) && (w != ew || h != eh))
        out.push_back(e.path + ": " + std::to_string(w) + "x" + std::to_string(h) + ", the layout needs " + e.attrs.at("size"));
    if (e.attrs.count("minsize") && parseSize(e.attrs.at("minsize"), ew, eh) && (w < ew || h < eh))
        out.push_back(e.path + ": " + std::to_string(w) + "x" + std::to_string(h) + ", smaller than " + e.attrs.at("minsize"));
    if (e.attrs.count("insets")) {
        int x, y, iw, ih;
        if (std::sscanf(e.attrs.at("insets").c_str(), "%d,%d,%d,%d", &x, &y, &iw, &ih) != 4)
            return out.push_back(e.path + ": bad insets attribute");
        if (x < 1 || y < 1 || x + iw >= w || y + ih >= h)
            out.push_back(e.path + ": cap insets " + e.attrs.at("insets") + " leave no border in " + std::to_string(w) +
                          "x" + std::to_string(h));
    }
}

// A property-list dict as key -> element, in document order.
std::map<std::string, const tinyxml2::XMLElement*> dictOf(const tinyxml2::XMLElement* dict) {
    std::map<std::string, const tinyxml2::XMLElement*> m;
    for (auto* k = dict ? dict->FirstChildElement("key") : nullptr; k; k = k->NextSiblingElement("key"))
        if (k->GetText()) m[k->GetText()] = k->NextSiblingElement();
    return m;
}

const tinyxml2::XMLElement* rootDict(tinyxml2::XMLDocument& doc, const std::string& file, std::string& err) {
    if (doc.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) {
        err = "not a property list: " + std::string(doc.ErrorStr());
        return nullptr;
    }
    auto* plist = doc.FirstChildElement("plist");
    auto* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) err = "no <plist><dict>";
    return dict;
}

// Frame names of a sheet (checked on the way); empty with a problem when it does not hold up.
std::set<std::string> checkSheet(const std::string& root, const std::string& rel, bool scrambled, int key,
                                 std::vector<std::string>& out) {
    std::set<std::string> names;
    tinyxml2::XMLDocument doc;
    std::string err;
    auto* dict = rootDict(doc, root + "/" + rel, err);
    if (!dict) return out.push_back(rel + ": " + err), names;
    auto top = dictOf(dict);
    if (!top.count("frames") || !top.count("metadata")) return out.push_back(rel + ": needs frames and metadata"), names;
    auto meta = dictOf(top["metadata"]);
    if (!meta.count("textureFileName") || !meta["textureFileName"]->GetText())
        return out.push_back(rel + ": metadata has no textureFileName"), names;
    int pw = 0, ph = 0;
    const std::string page = folderOf(rel) + meta["textureFileName"]->GetText();
    const std::string perr = decodePicture(root, page, scrambled, key, pw, ph);
    if (!perr.empty()) return out.push_back(rel + ": page " + perr), names;
    for (auto& [name, frame] : dictOf(top["frames"])) {
        names.insert(name);
        auto f = dictOf(frame);
        int x, y, w, h;
        if (!f.count("frame") || !f["frame"]->GetText() ||
            std::sscanf(f["frame"]->GetText(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h) != 4 || !f.count("sourceSize")) {
            out.push_back(rel + ": frame " + name + " lacks frame or sourceSize");
            continue;
        }
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > pw || y + h > ph)
            out.push_back(rel + ": frame " + name + " lies outside its page");
    }
    return names;
}

void checkSheetEntry(const std::string& root, const Entry& e, bool scrambled, int key, std::vector<std::string>& out) {
    const auto names = checkSheet(root, e.path, scrambled, key, out);
    if (names.empty() && out.empty()) out.push_back(e.path + ": no frames");
    if (!e.attrs.count("frames")) return;
    std::stringstream ss(e.attrs.at("frames"));
    for (std::string f; std::getline(ss, f, ',');)
        if (!names.count(f)) out.push_back(e.path + ": no frame " + f);
}

void checkParticle(const std::string& root, const Entry& e, bool scrambled, int key, std::vector<std::string>& out) {
    static const char* required[] = {"maxParticles", "duration", "emitterType", "particleLifespan", "angle",
                                     "angleVariance", "speed", "gravityx", "gravityy", "startParticleSize",
                                     "finishParticleSize", "startColorRed", "startColorGreen", "startColorBlue",
                                     "startColorAlpha", "finishColorAlpha", "blendFuncSource",
                                     "blendFuncDestination", "textureFileName"};
    tinyxml2::XMLDocument doc;
    std::string err;
    auto* dict = rootDict(doc, root + "/" + e.path, err);
    if (!dict) return out.push_back(e.path + ": " + err);
    auto keys = dictOf(dict);
    for (const char* k : required)
        if (!keys.count(k) || !keys[k]) out.push_back(e.path + ": no " + std::string(k));
    for (auto& [k, v] : keys) {
        if (!v) continue;
        const std::string tag = v->Name();
        double d;
        if ((tag == "real" || tag == "integer") && (!v->GetText() || std::sscanf(v->GetText(), "%lf", &d) != 1))
            out.push_back(e.path + ": " + k + " is not a number");
    }
    if (keys.count("maxParticles") && keys["maxParticles"] && keys["maxParticles"]->IntText(0) <= 0)
        out.push_back(e.path + ": maxParticles must be positive");
    if (keys.count("textureFileName") && keys["textureFileName"] && keys["textureFileName"]->GetText()) {
        int w, h;
        const std::string terr =
            decodePicture(root, folderOf(e.path) + keys["textureFileName"]->GetText(), scrambled, key, w, h);
        if (!terr.empty()) out.push_back(e.path + ": texture " + terr);
    }
}

void checkArmature(const std::string& root, const Entry& e, bool scrambled, int key, std::vector<std::string>& out) {
    std::vector<unsigned char> bytes;
    if (!readFile(root + "/" + e.path, bytes)) return out.push_back(e.path + ": missing");
    rapidjson::Document d;
    d.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (d.HasParseError() || !d.IsObject()) return out.push_back(e.path + ": not JSON");
    if (!d.HasMember("format") || !d["format"].IsString() || std::string(d["format"].GetString()) != "korvane-armature")
        out.push_back(e.path + ": format is not korvane-armature");
    std::set<std::string> frames;
    if (d.HasMember("sheets") && d["sheets"].IsArray())
        for (auto& s : d["sheets"].GetArray())
            if (s.IsString()) {
                auto names = checkSheet(root, folderOf(e.path) + s.GetString(), scrambled, key, out);
                frames.insert(names.begin(), names.end());
            }
    if (!d.HasMember("armatures") || !d["armatures"].IsArray()) return out.push_back(e.path + ": no armatures");
    const std::string want = e.attrs.count("armature") ? e.attrs.at("armature") : "";
    const rapidjson::Value* arm = nullptr;
    for (auto& a : d["armatures"].GetArray())
        if (a.IsObject() && a.HasMember("name") && a["name"].IsString() && want == a["name"].GetString()) arm = &a;
    if (!arm) return out.push_back(e.path + ": no armature named " + want);
    std::set<std::string> bones;
    if (!arm->HasMember("bones") || !(*arm)["bones"].IsArray()) return out.push_back(e.path + ": no bones");
    for (auto& b : (*arm)["bones"].GetArray()) {
        if (!b.HasMember("name") || !b["name"].IsString()) { out.push_back(e.path + ": a bone has no name"); continue; }
        const std::string name = b["name"].GetString();
        if (!bones.insert(name).second) out.push_back(e.path + ": bone " + name + " twice");
        const std::string parent = b.HasMember("parent") && b["parent"].IsString() ? b["parent"].GetString() : "";
        if (!parent.empty() && !bones.count(parent)) out.push_back(e.path + ": bone " + name + " before its parent");
        if (b.HasMember("displays") && b["displays"].IsArray())
            for (auto& disp : b["displays"].GetArray()) {
                if (!disp.IsString()) continue;
                int w, h;
                if (!frames.count(disp.GetString()) &&
                    !decodePicture(root, folderOf(e.path) + disp.GetString(), scrambled, key, w, h).empty())
                    out.push_back(e.path + ": display " + std::string(disp.GetString()) + " is neither a frame nor a picture");
            }
    }
    bool found = !e.attrs.count("animation");
    if (arm->HasMember("movements") && (*arm)["movements"].IsArray())
        for (auto& m : (*arm)["movements"].GetArray()) {
            if (e.attrs.count("animation") && m.HasMember("name") && m["name"].IsString() &&
                e.attrs.at("animation") == m["name"].GetString())
                found = true;
            if (!m.HasMember("tracks") || !m["tracks"].IsArray()) continue;
            for (auto& t : m["tracks"].GetArray()) {
                if (!t.HasMember("bone") || !t["bone"].IsString() || !bones.count(t["bone"].GetString()))
                    out.push_back(e.path + ": a track names an unknown bone");
                int last = -1;
                if (t.HasMember("frames") && t["frames"].IsArray())
                    for (auto& k : t["frames"].GetArray()) {
                        const int f = k.HasMember("frame") && k["frame"].IsInt() ? k["frame"].GetInt() : -1;
                        if (f <= last) out.push_back(e.path + ": keyframes out of order");
                        last = f;
                    }
            }
        }
    if (!found) out.push_back(e.path + ": armature " + want + " has no movement " + e.attrs.at("animation"));
}

void checkFont(const std::string& root, const Entry& e, bool scrambled, int key, std::vector<std::string>& out) {
    std::ifstream f(root + "/" + e.path);
    if (!f) return out.push_back(e.path + ": missing");
    std::set<unsigned> ids;
    std::string page;
    int sw = 0, sh = 0;
    std::vector<std::string> rects;
    for (std::string line; std::getline(f, line);) {
        unsigned id;
        int x, y, w, h;
        char file[256];
        if (std::sscanf(line.c_str(), "common %*s %*s scaleW=%d scaleH=%d", &sw, &sh) == 2) continue;
        if (std::sscanf(line.c_str(), "page id=0 file=\"%255[^\"]\"", file) == 1) page = file;
        if (std::sscanf(line.c_str(), "char id=%u x=%d y=%d width=%d height=%d", &id, &x, &y, &w, &h) == 5) {
            ids.insert(id);
            if (x < 0 || y < 0 || (sw && x + w > sw) || (sh && y + h > sh)) rects.push_back(std::to_string(id));
        }
    }
    if (page.empty()) return out.push_back(e.path + ": no page 0");
    int pw, ph;
    const std::string perr = decodePicture(root, folderOf(e.path) + page, scrambled, key, pw, ph);
    if (!perr.empty()) out.push_back(e.path + ": page " + perr);
    else if (pw != sw || ph != sh) out.push_back(e.path + ": page size differs from scaleW/scaleH");
    for (const auto& r : rects) out.push_back(e.path + ": glyph " + r + " lies outside the page");
    const std::string glyphs = e.attrs.count("glyphs") ? e.attrs.at("glyphs") : "";
    for (unsigned char c : glyphs)  // the game prints ASCII with these fonts
        if (!ids.count(c)) out.push_back(e.path + ": no glyph '" + std::string(1, static_cast<char>(c)) + "'");
}

}  // namespace

std::vector<Entry> parseManifest(const std::string& text, std::vector<std::string>& problems) {
    static const std::set<std::string> kinds{"picture", "sheet", "particle", "armature", "font"};
    std::vector<Entry> entries;
    std::stringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        std::stringstream ls(line);
        Entry e;
        e.line = n;
        if (!(ls >> e.kind) || e.kind[0] == '#') continue;
        if (!kinds.count(e.kind) || !(ls >> e.path)) {
            problems.push_back("manifest line " + std::to_string(n) + ": unreadable");
            continue;
        }
        for (std::string kv; ls >> kv;) {
            const auto eq = kv.find('=');
            if (eq == std::string::npos) problems.push_back("manifest line " + std::to_string(n) + ": " + kv);
            else e.attrs[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        entries.push_back(e);
    }
    return entries;
}

std::vector<std::string> checkEntry(const std::string& root, const Entry& e, bool scrambled, int key) {
    std::vector<std::string> out;
    if (e.kind == "picture") checkPicture(root, e, scrambled, key, out);
    else if (e.kind == "sheet") checkSheetEntry(root, e, scrambled, key, out);
    else if (e.kind == "particle") checkParticle(root, e, scrambled, key, out);
    else if (e.kind == "armature") checkArmature(root, e, scrambled, key, out);
    else if (e.kind == "font") checkFont(root, e, scrambled, key, out);
    return out;
}

}  // namespace assetcheck
