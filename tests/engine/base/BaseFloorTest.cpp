// The base floor's value types and helpers, case by case: what the floors above take for granted.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Utf8.h"

using namespace engine;

namespace {

// A Ref that tells when it dies, so ownership mistakes show as a count or a missing death.
class Probe : public Ref {
public:
    // The counter must outlive the probe. The tests declare it before their pointers, so it is
    // destroyed after them.
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    ~Probe() override { ++*m_deaths; }

private:
    int* m_deaths;
};

}  // namespace

TEST(RefPtrOwnership, EveryWayOfHandingOverKeepsTheCountRight) {
    int deaths = 0;
    Probe* raw = new Probe(&deaths);  // count 1: ours until the end of the test
    {
        // Taking a raw pointer retains it, so the count goes from 1 to 2 and the test keeps its
        // own share.
        RefPtr<Probe> a(raw);
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        RefPtr<Probe> b = a;  // copy retains
        EXPECT_EQ(raw->getReferenceCount(), 3u);
        RefPtr<Probe> c = std::move(b);  // move hands over without touching the count
        EXPECT_EQ(raw->getReferenceCount(), 3u);
        EXPECT_FALSE(b);
        // The alias makes source and target the same object, which is the case the assignment has
        // to survive.
        RefPtr<Probe>& same = c;
        c = same;  // self-assignment neither leaks nor frees
        EXPECT_EQ(raw->getReferenceCount(), 3u);
        a.reset(raw);  // resetting to the same object keeps it alive throughout
        EXPECT_EQ(raw->getReferenceCount(), 3u);
        a.reset();
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        // The temporary retains and releases within this statement. If it leaked its share, the
        // count after the block would be 2, not 1.
        EXPECT_TRUE(c == RefPtr<Probe>(raw));
    }
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    EXPECT_EQ(deaths, 0);
    // Gives up the last share; raw must not be used after this.
    raw->release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtrOwnership, ReplacingTheLastOwnerFreesTheOldObjectOnce) {
    int deaths = 0;
    EXPECT_EQ(autoreleased(new Probe(&deaths), false), nullptr);  // a failed init deletes at once
    EXPECT_EQ(deaths, 1);
    RefPtr<Probe> slot(new Probe(&deaths));
    // The new object started at 1 and the slot made it 2, so this drops it to 1.
    slot->release();  // the slot is now the only owner
    Probe* second = new Probe(&deaths);
    // The old object loses its only owner here and dies, which is the second death after the
    // failed init. The new one stands at 2 until the release below, and must survive that.
    slot = RefPtr<Probe>(second);
    second->release();
    EXPECT_EQ(deaths, 2);
    slot.reset();
    EXPECT_EQ(deaths, 3);
}

TEST(MathValues, RectsUniteAndIntersectAtTheirEdges) {
    // Rects are x, y, width, height. In the fourth case the right edges are -3 and 4, so the union
    // runs from -5 to 4 and is 9 wide; the bottoms are -3 and 5, which makes it 10 high.
    struct Case {
        Rect a, b;
        bool intersects;
        Rect united;
    };
    const std::vector<Case> cases = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, true, {0, 0, 15, 10}},  // touching edges count as meeting
        {{0, 0, 10, 10}, {11, 0, 5, 5}, false, {0, 0, 16, 10}},
        {{-5, -5, 2, 2}, {3, 4, 1, 1}, false, {-5, -5, 9, 10}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersectsRect(c.b), c.intersects) << c.b.origin.x << "," << c.b.origin.y;
        // Asked the other way round too, since the answer must not depend on which rect comes
        // first.
        EXPECT_EQ(c.b.intersectsRect(c.a), c.intersects);
        EXPECT_TRUE(c.a.unionWithRect(c.b).equals(c.united));
    }
    // The far corner belongs to the rect, in line with touching edges counting as an intersection.
    EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint({10, 10}));
    EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint({10.01f, 5}));
}

TEST(MathValues, TransformsComposeInvertAndCollapseSafely) {
    AffineTransform move{1, 0, 0, 1, 30, -4};
    AffineTransform scale{2, 0, 0, 3, 0, 0};
    float c = std::cos(0.5f), s = std::sin(0.5f);
    AffineTransform turn{c, s, -s, c, 0, 0};
    // All five can be inverted: their determinants are 1 for moves and turns and 6 wherever the
    // scale takes part. The round trip below needs that.
    const std::vector<AffineTransform> transforms = {move, scale, turn, move.concat(scale), turn.concat(move)};
    const Vec2 p{7, -2};
    for (const AffineTransform& t : transforms) {
        EXPECT_TRUE(t.invert().apply(t.apply(p)).fuzzyEquals(p, 1e-4f));
        EXPECT_TRUE(t.concat(AffineTransform::IDENTITY).apply(p).fuzzyEquals(t.apply(p), 1e-5f));
    }
    // concat applies its argument first: scale, then move.
    EXPECT_EQ(move.concat(scale).apply({1, 1}), Vec2(32, -1));
    // The new offset is applied before the old one: 0 + 1 + 30 = 31 and 0 + 1 - 4 = -3.
    EXPECT_EQ(move.translated(1, 1).apply({0, 0}), Vec2(31, -3));
    // A node at scale 0 hit-tests nowhere instead of everywhere.
    Vec2 lost = AffineTransform{0, 0, 0, 0, 5, 5}.invert().apply({5, 5});
    // Both coordinates must be infinite; NaN would fail here. An infinite point lies outside any
    // finite rect.
    EXPECT_TRUE(std::isinf(lost.x) && std::isinf(lost.y));
    // The box of a turned rectangle holds all four corners.
    Rect box = turn.apply(Rect(0, 0, 10, 10));
    // The corners' x values are 0, 10c, -10s and 10c - 10s, so the box reaches from -10s to 10c,
    // about 13.57 wide at 0.5 radians.
    EXPECT_NEAR(box.size.width, 10 * (c + s), 1e-4f);
}

TEST(MathValues, OutsideNumbersBecomeIntsWithoutUndefinedBehaviour) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        int fallback, out;
    };
    // Casting NaN, an infinity or a value out of range to int is undefined, so these have to be
    // caught before the cast. The fallback serves NaN only; infinities go to the nearest end.
    // 2147483646.5 must lose its fraction and not be pushed up to the limit.
    const std::vector<Case> cases = {
        {0.0, 0, 0},
        {2.9, 0, 2},
        {-2.9, 0, -2},
        {nan, 7, 7},
        {inf, 0, INT32_MAX},
        {-inf, 0, INT32_MIN},
        {1e300, 0, INT32_MAX},
        {-1e300, 0, INT32_MIN},
        {2147483647.0, 0, INT32_MAX},
        {2147483646.5, 0, 2147483646},
        {-2147483648.0, 0, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(clampToInt(c.in, c.fallback), c.out) << c.in;
    EXPECT_EQ(clampf(5, 0, 3), 3);
    EXPECT_EQ(clampf(-1.5f, 0.f, 3.f), 0.f);
    EXPECT_NEAR(radiansToDegrees(degreesToRadians(123.f)), 123.f, 1e-3f);
}

TEST(SharedRandom, ASeedRepeatsItsSequenceAndDrawsStayInRange) {
    // Reseeds the shared generator and mixes a real and an int into each value, so both kinds of
    // draw must repeat for two lists to match.
    auto draws = [](uint32_t seed) {
        Random::shared().seed(seed);
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) out.push_back(random_real(0, 1) + random_int(-3, 3));
        return out;
    };
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));

    struct Range {
        int a, b;
    };
    // {5, 1} has its bounds reversed. INT_MIN to INT_MAX spans 2^32 values, too many for a 32-bit
    // count, and in the last range the upper bound plus one would overflow.
    const std::vector<Range> ranges = {{0, 0}, {-3, 3}, {5, 1}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}};
    Random::shared().seed(7);
    for (const Range& r : ranges) {
        int lo = std::min(r.a, r.b), hi = std::max(r.a, r.b);
        for (int i = 0; i < 200; ++i) {
            int v = random_int(r.a, r.b);
            // For the full int range these two checks can't fail, so that case only exercises
            // working out the span.
            ASSERT_GE(v, lo) << r.a << ".." << r.b;
            ASSERT_LE(v, hi) << r.a << ".." << r.b;
        }
    }
    for (int i = 0; i < 200; ++i) {
        float u = rand_0_1(), m = rand_minus1_1();
        // Both ranges include their start and leave out their end.
        ASSERT_TRUE(u >= 0 && u < 1);
        ASSERT_TRUE(m >= -1 && m < 1);
    }
    EXPECT_EQ(random_real(2, 2), 2);  // an empty range answers its start
    // Reversed bounds give the start here, unlike random_int, which draws between them.
    EXPECT_EQ(random_real(3, 1), 3);
}

TEST(SharedRandom, EveryValueOfASmallRangeTurnsUp) {
    Random::shared().seed(1);
    std::vector<int> seen(6, 0);
    // Both ends are included, so 5 is drawn too and the list needs six slots.
    for (int i = 0; i < 600; ++i) ++seen[static_cast<size_t>(random_int(0, 5))];
    // 600 draws over six values average 100 each. A floor of 60 leaves wide room for chance, and
    // the fixed seed makes the outcome repeat.
    for (int count : seen) EXPECT_GT(count, 60);
}

TEST(Utf8Text, DecodesWellFormedTextAndReplacesEachBadByte) {
    struct Case {
        const char* name;
        std::string in;
        std::u32string out;
    };
    // Each byte that can't be part of a valid character becomes one U+FFFD, so a three-byte
    // surrogate gives three, and the byte after the damage is still read normally. Some literals
    // are split because the hex escape would otherwise swallow the letter that follows it.
    const std::vector<Case> cases = {
        {"ascii", "Aa1", U"Aa1"},
        {"two bytes", "\xC3\xA9", U"\u00E9"},
        {"three bytes", "\xE3\x83\x97", U"\u30D7"},
        {"four bytes", "\xF0\x9F\x8E\xB5", U"\U0001F3B5"},
        {"lone continuation",
         "\x80"
         "A",
         U"\uFFFDA"},
        {"cut at the end", "A\xE3\x83", U"A\uFFFD\uFFFD"},
        {"cut before ascii",
         "\xE3\x83"
         "A",
         U"\uFFFD\uFFFDA"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead",
         "\xFF"
         "a",
         U"\uFFFDa"},
        {"empty", "", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf32(c.in), c.out) << c.name;
}

TEST(Utf8Text, EncodingRoundTripsAndRefusesWhatIsNoCharacter) {
    // The first and last code points of each encoded length, from one byte to four. The braces
    // keep the leading zero as a character, where a plain literal would end at it.
    const std::u32string points = {0x0, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    std::string encoded;
    for (char32_t cp : points) appendUtf8(encoded, cp);
    // All points are decoded from one string, so a wrong length for one of them would also spoil
    // its neighbours.
    EXPECT_EQ(utf8ToUtf32(encoded), points);
    // Both ends of the surrogate range and the first value past U+10FFFF. Each is written as EF BF
    // BD, the UTF-8 form of U+FFFD, rather than left out.
    for (char32_t bad : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000)}) {
        std::string out;
        appendUtf8(out, bad);
        EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << static_cast<uint32_t>(bad);
    }
}
