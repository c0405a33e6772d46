/*
 * Turns a text manifest into entries, loads each one through the engine and collects what is wrong
 * as lines of text. parseManifest comes first; checkEntry then takes one entry at a time, and
 * runCheck picks the check for its kind. The checks append to one shared list and return early
 * only when later steps would have nothing to work on, so one entry can yield several problems.
 * Whatever reaches stderr during the check is added at the end. checkProtection stands apart: it
 * reads the raw bytes on disk without the engine, while the colour functions serve both the badge
 * check and outside callers.
 */
#include "AssetChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "StderrCapture.h"
#include "engine/armature/AnimationData.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"

namespace assetcheck {
namespace {

using namespace engine;

std::vector<std::string> listOf(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream ss(text);
    // An empty item between two commas is kept, so "a,,b" gives three items; an empty text gives
    // none. Nothing is trimmed, and manifest values hold no spaces because parseManifest splits on
    // them.
    for (std::string item; std::getline(ss, item, ',');) items.push_back(item);
    return items;
}

std::string sizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

bool insidePicture(const Rect& r, const Texture2D* t) {
    // The far edges may touch the picture's size: a rectangle 64 wide at x = 0 fits a picture 64
    // wide, one at x = 1 does not. An empty rectangle counts as outside.
    return r.origin.x >= 0 && r.origin.y >= 0 && r.size.width > 0 && r.size.height > 0 &&
           r.getMaxX() <= static_cast<float>(t->getPixelsWide()) &&
           r.getMaxY() <= static_cast<float>(t->getPixelsHigh());
}

// The width of the design view the gameplay backgrounds must cover, besides their sideways drift.
constexpr int kViewWidth = 720;
// Alpha from which a pixel counts as visible content (a glow's faint tail does not).
constexpr int kVisibleAlpha = 64;

// A visible pixel within `margin` of an edge means content was cut off by the canvas.
void checkMargin(const Entry& e, const Texture2D* t, std::vector<std::string>& out) {
    const int margin = std::atoi(e.attrs.at("margin").c_str());
    const int w = t->getPixelsWide(), h = t->getPixelsHigh();
    // With a margin of 2 on a picture 10 wide, columns 0, 1, 8 and 9 are looked at. The scan stops
    // at the first hit, so a picture gets at most one such line.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x < margin || y < margin || x >= w - margin || y >= h - margin) && t->alphaAt(x, y) >= kVisibleAlpha)
                return out.push_back(e.path + ": visible content at (" + std::to_string(x) + "," + std::to_string(y) +
                                     ") within " + std::to_string(margin) + " px of the edge: it is clipped");
}

// A badge is a plate with a glyph on it: inside its rectangle the lightest and the darkest opaque pixels
// must differ clearly, or the glyph is drawn in the plate's own colour.
void checkBadge(const Entry& e, const Texture2D* t, std::vector<std::string>& out) {
    // The attribute reads as left, top, width, height in pixels, with y counted from the top.
    int x0, y0, bw, bh;
    if (std::sscanf(e.attrs.at("badge").c_str(), "%d,%d,%d,%d", &x0, &y0, &bw, &bh) != 4)
        return out.push_back(e.path + ": bad badge attribute");
    // The two start at the wrong ends on purpose, so the first opaque pixel sets both.
    float lightest = 0, darkest = 1;
    int opaque = 0;
    for (int y = y0; y < y0 + bh; ++y)
        for (int x = x0; x < x0 + bw; ++x) {
            // Half-transparent pixels, such as soft edges, blend with what lies behind them and
            // say little about plate or glyph.
            if (t->alphaAt(x, y) < 200) continue;
            const float l = relativeLuminance(straightColourAt(t, x, y));
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
            ++opaque;
        }
    // This has to come before the ratio: with no pixel counted, the starting values 0 and 1 would
    // give a contrast of 21 and pass.
    if (opaque == 0) return out.push_back(e.path + ": nothing opaque where its badge " + e.attrs.at("badge") + " goes");
    // A plate of one flat colour gives 1; the glyph passes from 3 upwards.
    const float ratio = contrastOf(lightest, darkest);
    if (ratio < 3.0f)
        out.push_back(e.path + ": the badge at " + e.attrs.at("badge") + " shows no glyph (contrast " +
                      std::to_string(ratio).substr(0, 4) + ":1 inside it)");
}

void checkPicture(const Entry& e, std::vector<std::string>& out) {
    Texture2D* t = TextureCache::getInstance()->addImage(e.path);
    if (!t) return out.push_back(e.path + ": does not load");
    const int w = t->getPixelsWide(), h = t->getPixelsHigh();
    // The picture must cover the view even when shifted fully to either side: a drift of 40 needs
    // 720 + 2 * 40 = 800 pixels.
    if (e.attrs.count("drift") && w < kViewWidth + 2 * std::atoi(e.attrs.at("drift").c_str()))
        out.push_back(e.path + ": " + std::to_string(w) + " wide, narrower than the " + std::to_string(kViewWidth) +
                      "-wide view with its drift of " + e.attrs.at("drift") + " either way");
    if (e.attrs.count("margin")) checkMargin(e, t, out);
    if (e.attrs.count("badge")) checkBadge(e, t, out);
    int ew, eh;
    // Each count test has to stand before its at(), which throws when the attribute is absent.
    if (e.attrs.count("size") && std::sscanf(e.attrs.at("size").c_str(), "%dx%d", &ew, &eh) == 2 &&
        (w != ew || h != eh))
        out.push_back(e.path + ": " + sizeText(w, h) + ", the layout needs " + e.attrs.at("size"));
    if (e.attrs.count("minsize") && std::sscanf(e.attrs.at("minsize").c_str(), "%dx%d", &ew, &eh) == 2 &&
        (w < ew || h < eh))
        out.push_back(e.path + ": " + sizeText(w, h) + ", smaller than " + e.attrs.at("minsize"));
    // The insets are left, top, width and height of the stretchable middle. In a 64x64 picture
    // "20,20,24,24" leaves 20 pixels on the far sides; "20,20,44,24" reaches x = 64, leaves no
    // right border and is reported.
    if (e.attrs.count("insets")) {
        int x, y, iw, ih;
        if (std::sscanf(e.attrs.at("insets").c_str(), "%d,%d,%d,%d", &x, &y, &iw, &ih) != 4)
            return out.push_back(e.path + ": bad insets attribute");
        // The nine-slice needs a border on every side, or a corner or edge slice is empty.
        if (x < 1 || y < 1 || x + iw >= w || y + ih >= h)
            out.push_back(e.path + ": cap insets " + e.attrs.at("insets") + " leave no border in " + sizeText(w, h));
    }
}

void checkSheet(const Entry& e, std::vector<std::string>& out) {
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(e.path))
        return out.push_back(e.path + ": does not load");
    // The overlap and page tests only know the frames listed in the manifest, so a sheet that
    // lists none would pass untested.
    if (!e.attrs.count("frames")) return out.push_back(e.path + ": the manifest names none of its frames");
    // Frames already handled; comparing each new frame with these looks at every pair once.
    std::vector<std::pair<std::string, SpriteFrame*>> placed;
    for (const std::string& name : listOf(e.attrs.at("frames"))) {
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!f) {
            out.push_back(e.path + ": no frame " + name);
            continue;
        }
        Rect r = f->getRect();
        // The rectangle keeps the upright size even for a rotated frame, so the sides are swapped
        // to get the area it fills on the page: 30x50 takes up 50x30.
        if (f->isRotated()) std::swap(r.size.width, r.size.height);
        if (!insidePicture(r, f->getTexture())) out.push_back(e.path + ": frame " + name + " lies outside its page");
        // Each frame's edge is repeated one pixel outwards for filtering: those rims must not cross either.
        const Rect rim(r.origin.x - 1, r.origin.y - 1, r.size.width + 2, r.size.height + 2);
        for (const auto& [otherName, other] : placed) {
            Rect o = other->getRect();
            if (other->isRotated()) std::swap(o.size.width, o.size.height);
            const Rect otherRim(o.origin.x - 1, o.origin.y - 1, o.size.width + 2, o.size.height + 2);
            // Touching rims are allowed, so frames need a gap of two pixels. A frame ending at x =
            // 10 has its rim end at 11; a neighbour starting at 12 has its rim start at 11 and
            // passes, one starting at 11 is reported. Frames on different pages cannot collide,
            // hence the texture test.
            if (other->getTexture() == f->getTexture() && rim.getMinX() < otherRim.getMaxX() &&
                otherRim.getMinX() < rim.getMaxX() && rim.getMinY() < otherRim.getMaxY() &&
                otherRim.getMinY() < rim.getMaxY())
                out.push_back(e.path + ": frames " + otherName + " and " + name + " overlap");
        }
        // A frame that lies outside its page is still kept for comparison. A name listed twice
        // meets itself here and is reported as an overlap.
        placed.emplace_back(name, f);
    }
}

void checkParticle(const Entry& e, std::vector<std::string>& out) {
    ParticleSystem* p = ParticleSystem::create(e.path);
    if (p->getTotalParticles() <= 0 || !p->isActive()) return out.push_back(e.path + ": empty or inactive");
    if (!p->getTexture()) out.push_back(e.path + ": no particle picture");
    // The peak over one simulated second is kept, not the final count, because a short burst may
    // have died out by the end.
    int most = 0;
    for (int i = 0; i < 60; ++i) {
        p->update(1.0f / 60);
        most = std::max(most, p->getParticleCount());
    }
    if (most == 0) out.push_back(e.path + ": emits nothing in its first second");
    // A burst that sends out only a few of its particles before its duration ends looks like a misfire.
    if (p->getDuration() > 0 && most * 2 < p->getTotalParticles())
        out.push_back(e.path + ": a burst that shows only " + std::to_string(most) + " of its " +
                      std::to_string(p->getTotalParticles()) + " particles");
}

void checkArmature(const Entry& e, std::vector<std::string>& out) {
    if (!ArmatureDataManager::getInstance()->addArmatureFileInfo(e.path))
        return out.push_back(e.path + ": does not load");
    const std::string name = e.attrs.count("armature") ? e.attrs.at("armature") : "";
    Armature* a = Armature::create(name);
    const ArmatureData* data = a->getArmatureData();
    // Everything below reads the armature data, so a name the engine does not know ends the check
    // here.
    if (!data) return out.push_back(e.path + ": no armature named " + name);
    // Each bone in the data must have made it into the built armature; a smaller dictionary means
    // some were dropped.
    if (a->getBoneDic().size() != data->bones.size()) out.push_back(e.path + ": bones lost while building");
    for (const auto& [boneName, bone] : a->getBoneDic()) {
        if (bone->getDisplayCount() == 0) out.push_back(e.path + ": bone " + boneName + " shows nothing");
        for (size_t i = 0; i < bone->getDisplayCount(); ++i) {
            // A display's frame can only be asked for while it is the current one, so each index
            // is switched to in turn.
            bone->changeDisplayWithIndex(static_cast<int>(i));
            if (!bone->getDisplayFrame())
                out.push_back(e.path + ": bone " + boneName + " display " + std::to_string(i) + " is no frame");
        }
    }
    // The animation is optional; without it the check ends with the bones.
    if (!e.attrs.count("animation")) return;
    const std::string movement = e.attrs.at("animation");
    const MovementData* m = a->getAnimation()->getAnimationData()->getMovement(movement);
    if (!m) return out.push_back(e.path + ": armature " + name + " has no movement " + movement);
    // Playing it through reports keyframes that name displays out of range.
    a->getAnimation()->play(movement);
    // Four seconds in steps of 1/60 s. No result is read here: complaints go to the log, which
    // checkEntry captures and turns into problems.
    for (int i = 0; i < 240; ++i) a->getAnimation()->update(1.0f / 60);
}

void checkFont(const Entry& e, std::vector<std::string>& out) {
    auto font = BMFontConfiguration::getOrLoad(e.path);
    if (!font) return out.push_back(e.path + ": does not load");
    const std::string glyphs = e.attrs.count("glyphs") ? e.attrs.at("glyphs") : "";
    // Laying out the listed glyphs as a real label makes the engine load the page picture, whose
    // texture is then used to test the glyph rectangles.
    Label* label = Label::createWithBMFont(e.path, glyphs);
    Texture2D* page = label->getTexture();
    // insidePicture reads the page's size, so the glyph loop cannot run without a page.
    if (!page) return out.push_back(e.path + ": page picture does not load");
    if (label->getContentSize().width <= 0) out.push_back(e.path + ": lays out nothing");
    // The unsigned type keeps bytes above 127 from turning into negative codes. A glyph with an
    // empty rectangle is reported as outside the page.
    for (unsigned char c : glyphs) {  // the game prints ASCII with these fonts
        const BMFontConfiguration::Glyph* g = font->glyph(c);
        if (!g)
            out.push_back(e.path + ": no glyph '" + std::string(1, static_cast<char>(c)) + "'");
        else if (!insidePicture(g->rect, page))
            out.push_back(e.path + ": glyph '" + std::string(1, static_cast<char>(c)) + "' lies outside its page");
    }
}

// There is no final else: an entry of another kind would pass with no problem. parseManifest lets
// only these five through, so a new kind has to be added both here and in its set.
void runCheck(const Entry& e, std::vector<std::string>& out) {
    if (e.kind == "picture")
        checkPicture(e, out);
    else if (e.kind == "sheet")
        checkSheet(e, out);
    else if (e.kind == "particle")
        checkParticle(e, out);
    else if (e.kind == "armature")
        checkArmature(e, out);
    else if (e.kind == "font")
        checkFont(e, out);
}

}  // namespace

Color3B straightColourAt(const engine::Texture2D* t, int x, int y) {
    const auto& px = t->getPixels();
    // Four bytes per pixel, rows from the top. The cast makes the product size_t before it can
    // overflow an int. The caller must keep x and y inside the picture.
    const size_t i = (static_cast<size_t>(y) * t->getPixelsWide() + x) * 4;
    const int a = px[i + 3];
    // A fully transparent pixel has no colour to recover, and the division below would be by zero.
    if (a == 0) return Color3B(0, 0, 0);
    // Undoes the premultiplication, with a / 2 added to round to nearest: c = 64 at a = 128 gives
    // (16320 + 64) / 128 = 128. The cap catches a channel larger than its alpha, which would not
    // fit a byte.
    auto straight = [&](int c) { return static_cast<uint8_t>(std::min(255, (c * 255 + a / 2) / a)); };
    return Color3B(straight(px[i]), straight(px[i + 1]), straight(px[i + 2]));
}

float relativeLuminance(const Color3B& c) {
    auto channel = [](uint8_t v) {
        const float s = v / 255.0f;
        // Undoes the sRGB curve, which is a straight line near black and a power above it; the
        // weights below apply to linear light only.
        return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

float contrastOf(float luminanceA, float luminanceB) {
    // The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21 and equal
    // luminances give 1; the added 0.05 also keeps black from dividing by zero.
    return (std::max(luminanceA, luminanceB) + 0.05f) / (std::min(luminanceA, luminanceB) + 0.05f);
}

std::vector<Entry> parseManifest(const std::string& text, std::vector<std::string>& problems) {
    static const std::set<std::string> kinds{"picture", "sheet", "particle", "armature", "font"};
    std::vector<Entry> entries;
    std::stringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and remarks count too, so the numbers match what an editor shows.
        ++n;
        std::stringstream ls(line);
        Entry e;
        e.line = n;
        // Reading the first word fails on a blank line, which is skipped without complaint like a
        // line starting with '#'.
        if (!(ls >> e.kind) || e.kind[0] == '#') continue;
        // An unknown kind or a missing path drops the whole line.
        if (!kinds.count(e.kind) || !(ls >> e.path)) {
            problems.push_back("manifest line " + std::to_string(n) + ": unreadable");
            continue;
        }
        for (std::string kv; ls >> kv;) {
            const auto eq = kv.find('=');
            // A word without '=' is reported, but the entry is kept with its other attributes.
            if (eq == std::string::npos)
                problems.push_back("manifest line " + std::to_string(n) + ": " + kv);
            else
                e.attrs[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        // The first '=' splits, so "a=b=c" stores "b=c" under "a"; a repeated key keeps its last
        // value.
        entries.push_back(e);
    }
    return entries;
}

std::vector<std::string> checkEntry(const Entry& e) {
    std::vector<std::string> out;
    // The capture has to be open before the check starts and finished before its text is read. An
    // entry whose own check finds nothing still fails if the engine logged a line.
    StderrCapture capture;
    runCheck(e, out);
    std::stringstream logged(capture.finish());
    for (std::string line; std::getline(logged, line);)
        if (!line.empty()) out.push_back(e.path + ": the engine logged: " + line);
    return out;
}

std::vector<std::string> checkProtection(const std::string& root, bool scrambled) {
    static constexpr char kMarker[] = "dataencrypto";
    // Leaves out the terminating zero, so 12 bytes are compared.
    constexpr size_t kLength = sizeof kMarker - 1;
    std::vector<std::string> out;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = item.path().extension().string();
        if (!item.is_regular_file() || (ext != ".png" && ext != ".jpg")) continue;
        // Opening at the end lets tellg give the file's size.
        std::ifstream f(item.path(), std::ios::binary | std::ios::ate);
        const auto size = static_cast<std::streamoff>(f.tellg());
        // Zero-filled, so a file shorter than the marker compares as unmarked.
        char tail[kLength] = {};
        if (size >= static_cast<std::streamoff>(kLength)) {
            f.seekg(size - static_cast<std::streamoff>(kLength));
            f.read(tail, kLength);
        }
        const bool marked = std::memcmp(tail, kMarker, kLength) == 0;
        // Either mismatch is a problem: a plain picture when scrambling is on, a marked one when
        // it is off.
        if (marked != scrambled)
            out.push_back(std::filesystem::relative(item.path(), root).string() +
                          (scrambled ? ": not scrambled" : ": scrambled although scrambling is off"));
    }
    return out;
}

}  // namespace assetcheck
