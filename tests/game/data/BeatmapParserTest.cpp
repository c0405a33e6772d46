/*
 * Checks how beatmap text becomes a list of timed blocks: Base64 to JSON, periods to note tokens,
 * tokens to ticks, and ticks to seconds through a unit worth 16 ticks. Cases give comma-separated
 * tokens, oneChapter wraps them in JSON, encode makes the Base64, and describe prints the blocks
 * so that one string can be compared. Blocks are reference counted, so tests read what they need
 * before calling releaseBlockList. The last test loads in one step and in two and expects equal
 * lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/BeatmapParser.h"
#include "data/TextCoding.h"

namespace {

std::string encode(const std::string& json) {
    return tulmSaveData(reinterpret_cast<const unsigned char*>(json.data()), static_cast<unsigned int>(json.size()));
}

// Each pair is the second track first, then the main one. The lists go into the JSON unescaped, so
// they must hold no quotes or backslashes.
std::string oneChapter(const std::vector<std::pair<std::string, std::string>>& periods) {
    std::string json = "{\"chapters\":[{\"periods\":[";
    for (size_t i = 0; i < periods.size(); ++i) {
        if (i) json += ",";
        json += "{\"second\":\"" + periods[i].first + "\",\"main\":\"" + periods[i].second + "\"}";
    }
    return json + "]}]}";
}

// The list as "name@time/lengthUnits[seconds...]" so one string shows order, times and attachments.
std::string describe(const std::vector<BlockAttribute*>& blocks) {
    std::string out;
    // snprintf cuts an entry's head at 63 characters, so a very long block name would lose its
    // time and length here without an error.
    char buffer[64];
    for (const BlockAttribute* b : blocks) {
        snprintf(buffer, sizeof buffer, "%s@%.3f/%.4g", b->getBlockStr().c_str(), b->getBlockTime(),
                 b->getBlockLength());
        out += buffer;
        const auto seconds = b->getSecondAttribute();
        if (!seconds.empty()) {
            out += "[";
            for (const BlockAttribute* s : seconds) out += s->getBlockStr();
            out += "]";
        }
        out += " ";
    }
    return out;
}

// The default unit of 0.3 s is 30 / bpm at a tempo of 100, so [K] lasts 0.3 s and [J] 0.6 s.
// describe has to run before the blocks are released.
std::string parse(const std::string& json, float unit = 0.3f, bool* okOut = nullptr) {
    bool ok = false;
    std::vector<BlockAttribute*> blocks = parseBeatmapText(encode(json), unit, &ok);
    if (okOut) *okOut = ok;
    const std::string text = describe(blocks);
    releaseBlockList(blocks);
    return text;
}

}  // namespace

TEST(BeatmapTokens, NameAndTicksFromTheThreeStateReader) {
    // The name is what stands before the first '[', spaces included, and letters inside brackets
    // add their ticks. Text between two groups adds nothing: f[K]]J[L is 16 + 8 = 24 with the J
    // skipped. A ']' before the first '[' belongs to the name, a missing ']' is accepted, and an
    // unknown letter such as x counts 0.
    const struct {
        const char* token;
        const char* name;
        long long ticks;
    } cases[] = {
        {"c1[L]", "c1", 8},      {"e2[KL]", "e2", 24}, {"a[K]x[K]", "a", 32},         {"d1[J]z", "d1", 32},
        {" g 4[J]", " g 4", 32}, {"c4", "c4", 0},      {"b[GHIJKLMNOPQ]", "b", 1023}, {"f[K]]J[L", "f", 24},
        {"x]y[K", "x]y", 16},    {"[J]", "", 32},      {"a[K][x]", "a", 16},
    };
    for (const auto& c : cases) {
        const NoteToken note = readNoteToken(c.token);
        EXPECT_EQ(note.name, c.name) << c.token;
        EXPECT_EQ(note.ticks, c.ticks) << c.token;
    }
    EXPECT_EQ(durationTicks('k'), 0);
    EXPECT_EQ(durationTicks('Q'), 512);
}

TEST(BeatmapTokens, SplitKeepsEmptyPieces) {
    EXPECT_EQ(split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(split(",a,", ","), (std::vector<std::string>{"", "a", ""}));
    EXPECT_EQ(split("a::b::", "::"), (std::vector<std::string>{"a", "b", ""}));
}

TEST(BeatmapBase64, RoundTripsAndStopsAtPaddingOrStrayCharacters) {
    const std::string samples[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\x10", 3)};
    const char* expected[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy", "AP8Q"};
    for (size_t i = 0; i < std::size(samples); ++i) {
        EXPECT_EQ(encode(samples[i]), expected[i]);
        EXPECT_EQ(tulmParseData(expected[i]), samples[i]);
    }
    // Decoding ends at the first stray character and keeps what it has. Line breaks are not
    // skipped, so a wrapped file would yield just its first line.
    EXPECT_EQ(tulmParseData("Zm9v\nYmFy"), "foo");
    EXPECT_EQ(tulmParseData("Zm9v YmFy"), "foo");
    EXPECT_EQ(tulmParseData("Zg==Zm9v"), "f");
}

TEST(BeatmapParse, RestsTakeTimeAndProduceNoBlock) {
    // The rest fills 0.3 to 0.6 s. Dropping it without moving the cursor would put d1 at 0.300.
    EXPECT_EQ(parse(oneChapter({{"", "c1[K],empty[K],d1[J]"}})), "c1@0.000/1 d1@0.600/2 ");
    bool ok = false;
    std::vector<BlockAttribute*> blocks =
        parseBeatmapText(encode(oneChapter({{"", "c1[K],empty[K],d1[J]"}})), 0.3f, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_FLOAT_EQ(blocks[0]->getBlockLengthTime(), 0.3f);
    EXPECT_FLOAT_EQ(blocks[1]->getBlockLengthTime(), 0.6f);
    releaseBlockList(blocks);
}

TEST(BeatmapParse, MergeAttachesInsideSpanKeepsEarlierAndDropsTrailingSecondNotes) {
    // Both tracks share one clock. In the third case a spans 0.3 to 0.6 s and b 0.9 to 1.2 s: x at
    // 0 comes before a, y touches a's end and z touches b's start. In the fourth, a ends at 0.075
    // s and x starts at 0.15 s, so it goes to b. Without main blocks, second notes all count as
    // trailing.
    const struct {
        std::string second, main, expected;
    } cases[] = {
        // both ends of the main span are inclusive; w lies past the last main block and is dropped
        {"x[K],y[K],z[K],w[K]", "a[J]", "a@0.000/2[xyz] "},
        // a second note before the next main block stands on its own
        {"x[K]", "empty[J],a[K]", "x@0.000/1 a@0.600/1 "},
        {"x[K],empty[K],y[K],z[K]", "empty[K],a[K],empty[K],b[K]", "x@0.000/1 a@0.300/1[y] b@0.900/1[z] "},
        // a note between two main spans waits for the next one if it starts after the first ends
        {"empty[L],x[L],y[K]", "a[M],b[J]", "a@0.000/0.25 b@0.075/2[xy] "},
        {"x[K],y[K]", "", ""},
        {",,x[K],,", ",a[K],", "a@0.000/1[x] "},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(oneChapter({{c.second, c.main}})), c.expected) << c.main;
}

TEST(BeatmapParse, CursorsRunOnAcrossPeriodsAndChapters) {
    // Each track has its own cursor, so an empty second list moves the main one alone. Main stands
    // at 1.5 units after b, and the rest of 2 puts c at 3.5 units, 1.05 s. Chapters without
    // periods move neither cursor.
    const std::string json =
        "{\"chapters\":[{\"periods\":[{\"second\":\"s1[J]\",\"main\":\"a[K]\"},"
        "{\"second\":\"\",\"main\":\"b[L]\"}]},"
        "{\"periods\":[]},{\"name\":\"no periods\"},"
        "{\"periods\":[{\"second\":\"s2[J]\",\"main\":\"empty[J],c[K]\"}]}]}";
    // main: a 0, b 1u, c 3.5u; second: s1 0, s2 2u (0.6 s) stands alone between b and c
    EXPECT_EQ(parse(json), "a@0.000/1[s1] b@0.300/0.5 s2@0.600/2 c@1.050/1 ");
}

TEST(BeatmapParse, BrokenInputGivesAnEmptyListAndSaysSo) {
    const std::string good = oneChapter({{"", "a[K]"}});
    // ok tells whether the text could be read, not whether it held notes: {} is valid JSON and
    // gives true with an empty list.
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {encode(good).insert(8, "\n"), false},  // a line break cuts the Base64, so the JSON is cut too
        {encode("[1,2]"), false},
        {encode("{\"chapters\":[],}"), false},
        {encode("{\"chapters\":[] /* no comments */}"), false},
        {"", false},
        {encode("{}"), true},
        {encode("{\"chapters\":{\"periods\":[]}}"), true},
    };
    for (const auto& c : cases) {
        // Starting from the opposite value makes the check fail if the parser leaves ok unset.
        bool ok = !c.ok;
        std::vector<BlockAttribute*> blocks = parseBeatmapText(c.text, 0.3f, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_TRUE(blocks.empty()) << c.text;
        releaseBlockList(blocks);
    }
    bool ok = true;
    EXPECT_TRUE(parseBeatmapText(encode(good), 30.0f / 0.0f, &ok).empty());  // a tempo of 0
    EXPECT_FALSE(ok);
}

TEST(BeatmapParse, PeriodsOutsideTheFormatLoseOnlyTheirOwnNotes) {
    // No earlier period gave the second track a note, so its cursor is still at 0 when s is read.
    // That is why s attaches to a, although it stands in a later period than b.
    const std::string json =
        "{\"chapters\":[7,{\"periods\":[\"x\",{\"main\":\"a[K]\"},{\"second\":5,\"main\":\"b[K]\"},"
        "{\"second\":\"s[K]\"}, {\"second\":\"\",\"main\":\"c[K]\"}]}]}";
    bool ok = false;
    EXPECT_EQ(parse(json, 0.3f, &ok), "a@0.000/1[s] b@0.300/1 c@0.600/1 ");
    EXPECT_TRUE(ok);
}

TEST(BeatmapParse, SecondAttributesStayAliveWithTheirMainBlock) {
    bool ok = false;
    std::vector<BlockAttribute*> blocks = parseBeatmapText(encode(oneChapter({{"x[K]", "a[K]"}})), 0.3f, &ok);
    ASSERT_EQ(blocks.size(), 1u);
    // The list holds one reference to the block and the block holds one to x, so x must be read
    // before the list is released.
    EXPECT_EQ(blocks[0]->getReferenceCount(), 1u);
    BlockAttribute* x = blocks[0]->getSecondAttribute().at(0);
    EXPECT_EQ(x->getReferenceCount(), 1u);
    EXPECT_EQ(x->getBlockStr(), "x");
    releaseBlockList(blocks);
}

// Records and short second lists share pooled slots; a list past a slot's size moves to the heap.
TEST(BeatmapParse, LongRunsOfSecondNotesStayWhole) {
    std::string second, expected = "a@0.000/20[";
    // [GI] is 320 ticks, 20 units or 6 s. Forty notes of 0.15 s start between 0 and 5.85 s, all
    // inside that span.
    for (int i = 0; i < 40; ++i) {
        second += (i ? "," : "") + std::string("n") + std::to_string(i) + "[L]";
        expected += "n" + std::to_string(i);
    }
    EXPECT_EQ(parse(oneChapter({{second, "a[GI]"}})), expected + "] ");

    // one at a time, the list outgrows its slot
    auto* main = new BlockAttribute();
    for (int i = 0; i < 40; ++i) {
        const std::string name = std::to_string(i);
        auto* note = new BlockAttribute(0, 0, name.data(), name.size(), 0);
        // The block takes its own reference to the note, so the creator's is given back at once,
        // and the names can still be read after the loop.
        main->setSecondAttribute(note);
        note->release();
    }
    const std::vector<BlockAttribute*> seconds = main->getSecondAttribute();
    ASSERT_EQ(seconds.size(), 40u);
    EXPECT_EQ(seconds[0]->getBlockStr() + seconds[39]->getBlockStr(), "039");
    main->release();
}

// Nesting a million deep would exhaust the stack of a recursive parser; the beatmap is simply not one.
TEST(BeatmapParse, InputNestedAMillionDeepGivesNoBlocks) {
    const size_t depth = 1000000;
    const std::string texts[] = {std::string(depth, '[') + std::string(depth, ']'), std::string(depth, '['),
                                 "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}"};
    for (const std::string& json : texts) {
        std::vector<BlockAttribute*> main, second;
        // Refusing the text and accepting it without notes both pass here. Success with main
        // blocks would fail.
        EXPECT_FALSE(parseBeatmapTracks(json, 0.3f, main, second) && !main.empty());
        EXPECT_TRUE(main.empty());
        releaseBlockList(main);
        releaseBlockList(second);
        bool ok = true;
        std::vector<BlockAttribute*> blocks = parseBeatmapText(
            tulmSaveData(reinterpret_cast<const unsigned char*>(json.data()), static_cast<unsigned int>(json.size())),
            0.3f, &ok);
        EXPECT_TRUE(blocks.empty());
        releaseBlockList(blocks);
    }
}

// The one-step load takes each record's span from the cursor; the two-step one from the record's time in
// seconds. Notes on the ends of spans, odd tempos and a cursor past 2^22 ticks must not tell them apart.
TEST(BeatmapParse, OneStepLoadMatchesParseThenMergeAtEveryTempo) {
    // 8200 times 512 is 4,198,400 ticks, just past 2^22 = 4,194,304. Both tracks get the same
    // rest, so the notes after it still meet.
    const std::string farRest = "empty[" + std::string(8200, 'Q') + "]";
    const std::string json = oneChapter({{"a[K],b[K],c[L],d[M]", "X[L],Y[K],empty[O],Z[J]"},
                                         {"e[O],f[N],g[J]", "W[N],V[O]"},
                                         {farRest + ",h[K],i[K],j[L]", farRest + ",U[L],T[K]"}});
    for (int bpm : {1, 7, 60, 97, 120, 133, 179, 240, 999}) {
        SCOPED_TRACE(bpm);
        const float unit = 30.0f / static_cast<float>(bpm);
        bool ok = false;
        std::vector<BlockAttribute*> oneStep = parseBeatmapText(encode(json), unit, &ok);
        ASSERT_TRUE(ok);
        std::vector<BlockAttribute*> main;
        std::vector<BlockAttribute*> second;
        ASSERT_TRUE(parseBeatmapTracks(json, unit, main, second));
        std::vector<BlockAttribute*> twoStep = mergeBeatmapTracks(main, second, unit);
        EXPECT_EQ(describe(oneStep), describe(twoStep));
        // Main notes have capital letters. A higher count would mean that a lowercase note stood
        // alone instead of being attached or dropped.
        EXPECT_EQ(oneStep.size(), 7u);  // the seven main notes
        releaseBlockList(oneStep);
        releaseBlockList(twoStep);
    }
}
