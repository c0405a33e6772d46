// The stored form of a run's inputs: it gives back exactly what was recorded (every float to the bit),
// refuses bytes that are damaged, cut or forged, and the per-song store and the records kept beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "data/ReplayStore.h"
#include "data/RunRecord.h"
#include "data/RunTally.h"
#include "data/SongModel.h"
#include "data/SongRecords.h"
#include "engine/services/UserDefault.h"
#include "tests/support/GameTestFixture.h"

namespace {

using Kind = RunRecord::InputKind;

// Compares the bytes because == would take 0.0 and -0.0 for equal and a NaN for different from
// itself.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// A record with what a real run has: changing and repeated steps, long quiet stretches, two fingers,
/// a move whose previous point is not the finger's last, points off the screen, and every command.
RunRecord sample(int songId = 20004) {
    RunRecord r(songId, 0xDEADBEEFu);
    r.addInput(Kind::Began, 7, {360.0f, 300.0f});
    r.addFrame(1.0f / 60);
    // Together with the step before it this makes 501 equal steps in a row, the long stretch that
    // the size check relies on.
    for (int i = 0; i < 500; ++i) r.addFrame(1.0f / 60);
    r.addInput(Kind::Moved, 7, {361.123457f, 300.0f}, {360.0f, 300.0f});
    r.addInput(Kind::Began, 3, {-12.5f, 1400.25f});
    r.addFrame(0.0173f);
    r.addInput(Kind::Moved, 7, {290.0001f, 302.0f}, {355.0f, 299.0f});  // moves the layer did not hear
    r.addInput(Kind::Pause, 0);
    r.addFrame(0.25f);
    // A step of zero is a valid frame and must come back like the others.
    r.addFrame(0.0f);
    r.addInput(Kind::Revive, 0);
    r.addInput(Kind::Ended, 3, {-12.5f, 1400.25f}, {-12.5f, 1400.25f});
    // The nearest float above 1/60: an encoding that merged almost equal steps would lose it.
    r.addFrame(std::nextafter(1.0f / 60, 1.0f));
    r.addInput(Kind::Cancelled, 7, {291.0f, 302.0f}, {290.0001f, 302.0f});
    r.addInput(Kind::End, 0);
    // The last two inputs came after the last addFrame, so finish has to see that they belong to a
    // frame that exists.
    r.finish();
    RunRecord::Summary s;
    s.passed = 12;
    s.blocks = 186;
    s.stars = 1;
    s.diamonds = 2;
    s.perfect = 9;
    s.good = 2;
    s.miss = 1;
    s.streak = 6;
    // The value fills the upper and the lower 32 bits, so a hash cut to half its width would not
    // match.
    s.hash = 0x0123456789ABCDEFull;
    r.setSummary(s);
    return r;
}

void expectSame(const RunRecord& a, const RunRecord& b) {
    EXPECT_EQ(a.getSongId(), b.getSongId());
    EXPECT_EQ(a.getSeed(), b.getSeed());
    EXPECT_EQ(a.getSummary().passed, b.getSummary().passed);
    EXPECT_EQ(a.getSummary().streak, b.getSummary().streak);
    EXPECT_EQ(a.getSummary().hash, b.getSummary().hash);
    // The counts are asserted before the loops index both records. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    ASSERT_EQ(a.getFrameCount(), b.getFrameCount());
    for (size_t i = 0; i < a.getFrameCount(); ++i) {
        EXPECT_TRUE(sameBits(a.getFrameStep(i), b.getFrameStep(i))) << "frame " << i;
    }
    ASSERT_EQ(a.getInputs().size(), b.getInputs().size());
    for (size_t i = 0; i < a.getInputs().size(); ++i) {
        const RunRecord::Input& x = a.getInputs()[i];
        const RunRecord::Input& y = b.getInputs()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(x.frame, y.frame);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.finger, y.finger);
        EXPECT_TRUE(sameBits(x.point.x, y.point.x) && sameBits(x.point.y, y.point.y));
        EXPECT_TRUE(sameBits(x.previous.x, y.previous.x) && sameBits(x.previous.y, y.previous.y));
    }
}

TEST(RunRecord, BytesGiveBackEveryInputStepAndSummaryExactly) {
    const RunRecord original = sample();
    EXPECT_EQ(original.getInputs().back().frame, original.getFrameCount() - 1) << "the last inputs got a frame";
    const std::string bytes = original.encode();
    RunRecord decoded;
    std::string error;
    ASSERT_TRUE(RunRecord::decode(bytes, decoded, error)) << error;
    expectSame(original, decoded);
    // Encoding the decoded record again must give identical bytes, which also covers encoded
    // summary fields that expectSame does not look at.
    EXPECT_EQ(decoded.encode(), bytes);
    // Quiet frames cost one varint a stretch: the 500 repeated steps take a couple of bytes.
    EXPECT_LT(bytes.size(), 160u);
}

TEST(RunRecord, DamagedCutOrForgedBytesAreRefusedAndLeaveTheRecordAlone) {
    const std::string good = sample().encode();
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    std::string flipped = good;
    // Flips the lowest bit of the middle byte, the smallest damage there can be.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x01);
    // Changing the first byte breaks the checksum too, yet the expected message is about the kind
    // of file, so the magic has to be checked before the checksum.
    std::string otherMagic = good;
    otherMagic[0] = 'X';
    const Case cases[] = {
        {"empty", "", "too short"},
        {"one bit flipped", flipped, "checksum mismatch"},
        {"cut short", good.substr(0, good.size() - 3), "checksum mismatch"},
        {"another file", otherMagic, "not a run record"},
        {"a byte more", good + "x", "checksum mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target starts with song id 7; a refused decode must not have written to it.
        RunRecord kept(7, 1);
        std::string error;
        EXPECT_FALSE(RunRecord::decode(c.bytes, kept, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(kept.getSongId(), 7);
    }
}

TEST(RunRecord, ForgedContentWithAValidChecksumIsRefused) {
    // Steps that are not a number or longer than any frame, a point far off the screen: each sealed with a
    // correct checksum of its own.
    RunRecord nan(20004, 1);
    // The recorder takes these values as they are and encode seals them, so the refusal has to
    // come from the checks on content in decode.
    nan.addFrame(std::numeric_limits<float>::quiet_NaN());
    RunRecord huge(20004, 1);
    huge.addFrame(5.0f);
    RunRecord offScreen(20004, 1);
    offScreen.addInput(Kind::Began, 0, {3.0e7f, 0.0f});
    // Gives the input a frame to belong to, leaving the far point as the only thing wrong with
    // this record.
    offScreen.addFrame(0.01f);
    for (const RunRecord* forged : {&nan, &huge, &offScreen}) {
        RunRecord out;
        std::string error;
        EXPECT_FALSE(RunRecord::decode(forged->encode(), out, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunTally, CountsStreaksAndAccuracyOverTheWholeSong) {
    RunTally t;
    // 0 is a perfect landing, 1 a good one and 2 a miss. The perfect streaks here are 2, 3 and 1
    // long, so the longest is 3.
    for (int j : {0, 0, 1, 0, 0, 0, 2, 0}) t.add(j);
    EXPECT_EQ(t.getPerfect(), 6);
    EXPECT_EQ(t.getGood(), 1);
    EXPECT_EQ(t.getMiss(), 1);
    EXPECT_EQ(t.getLongestStreak(), 3) << "a good landing breaks a perfect streak too";
    // A good landing counts half: 6.5 of 8 is 812.5 per mille, which rounds up to 813.
    EXPECT_EQ(t.accuracyPermille(8), 813) << "(6 + 1/2) of 8, rounded";
    EXPECT_EQ(t.accuracyPermille(20), 325) << "blocks never reached count as nothing";
    // A song without blocks gives 0 instead of a division by zero.
    EXPECT_EQ(t.accuracyPermille(0), 0);
    EXPECT_FALSE(t.isFullCombo(8, 8)) << "a revived miss is still a miss";
    RunTally clean;
    // Good landings alone are enough for a full combo; it asks for no miss and for every block
    // passed, not for perfect play.
    for (int i = 0; i < 4; ++i) clean.add(1);
    EXPECT_TRUE(clean.isFullCombo(4, 4));
    EXPECT_FALSE(clean.isFullCombo(3, 4)) << "the song was not played through";
}

class ReplayStoreTest : public GameTestFixture {};

TEST_F(ReplayStoreTest, ABrokenStoredRunIsRefusedWithALogLineAndKept) {
    ASSERT_TRUE(ReplayStore::save(sample()));
    std::shared_ptr<const RunRecord> loaded = ReplayStore::load(20004);
    ASSERT_NE(loaded, nullptr);
    expectSame(sample(), *loaded);
    EXPECT_EQ(ReplayStore::load(20008), nullptr) << "no file, no run";

    std::string bytes = sample().encode();
    // One flipped bit in the stored file, so the load must fail on the checksum and say so in the
    // log.
    bytes[10] = static_cast<char>(bytes[10] ^ 0x40);
    writeDataFile("replays/20004.krun", bytes);
    // The capture starts right before the load, so the text checked below comes from that call.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReplayStore::load(20004), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("data/ReplayStore: the best run of song 20004 is refused (checksum mismatch)"),
              std::string::npos)
        << log;

    // A run of another song under this song's name is not this song's best run.
    writeDataFile("replays/20008.krun", sample(20004).encode());
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReplayStore::load(20008), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("holds a run of song 20004, not 20008"), std::string::npos);
}

class SongRecordsTest : public GameTestFixture {
protected:
    // Builds a run with its replay and applies it to song 20004. The seed is score * 100 +
    // perfect, which marks the replay: score 6 with 4 perfect gives 604, so storedSeed can tell
    // which run was kept.
    SongRecords::Outcome apply(int score, const RunTally& tally, int blocks = 10) {
        SongRecords::Run run;
        run.score = score;
        run.blocks = blocks;
        run.stars = 1;
        run.tally = tally;
        auto record = std::make_shared<RunRecord>(20004, static_cast<uint32_t>(score * 100 + tally.getPerfect()));
        record->addFrame(1.0f / 60);
        RunRecord::Summary s;
        s.passed = score;
        s.blocks = blocks;
        s.perfect = tally.getPerfect();
        s.good = tally.getGood();
        s.miss = tally.getMiss();
        s.streak = tally.getLongestStreak();
        record->setSummary(s);
        run.record = record;
        return SongRecords::apply(*GameData::getInstance()->getSongByID(20004), run);
    }
    static RunTally tally(int perfect, int good, int miss) {
        // The longest streak is passed as the perfect count, as if all perfect landings came in a
        // row.
        return RunTally::fromCounts(perfect, good, miss, perfect);
    }
    static uint32_t storedSeed() {
        std::shared_ptr<const RunRecord> stored = ReplayStore::load(20004);
        // 0 means that no replay is stored. The one step below whose own seed is 0 is never kept,
        // so the two cannot be confused.
        return stored ? stored->getSeed() : 0;
    }
    // -1 marks a key that was never written, as distinct from a stored 0.
    int stored(const char* key) const { return engine::UserDefault::getInstance()->getIntegerForKey(key, -1); }
};

TEST_F(SongRecordsTest, TheBestRunIsKeptByScoreThenAccuracyAndTheBestsFollow) {
    struct Step {
        int score;
        RunTally tally;
        bool newBest;
        bool kept;
        int bestAccuracy;
    };
    // Accuracy is taken over the 10 blocks of the song: 4 perfect and 2 good make 5 of 10, or 500,
    // and 5 perfect with 1 good make 550. The steps build on each other, so their order matters.
    const Step steps[] = {
        {6, tally(4, 2, 1), true, true, 500},    // the first run is the best there is
        {6, tally(3, 2, 1), false, false, 500},  // same score, less accurate
        {6, tally(5, 1, 1), false, true, 550},   // same score, more accurate: kept, but no new best score
        {4, tally(4, 0, 0), false, false, 550},  // worse
        {0, tally(0, 0, 1), false, false, 550},  // nothing played is never kept
        {10, tally(8, 2, 0), true, true, 900},   // every block, no miss
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.score * 100 + s.tally.getPerfect());
        // Read before apply, because a run that is not kept must leave the earlier replay in
        // place.
        const uint32_t before = storedSeed();
        const SongRecords::Outcome o = apply(s.score, s.tally);
        EXPECT_EQ(o.newBest, s.newBest);
        EXPECT_EQ(o.replaySaved, s.kept);
        EXPECT_EQ(storedSeed(), s.kept ? static_cast<uint32_t>(s.score * 100 + s.tally.getPerfect()) : before);
        EXPECT_EQ(stored("SongBestAccuracy20004"), s.bestAccuracy);
    }
    EXPECT_EQ(stored("SongBestTiles20004"), 10);
    // Only the last step earns this, with 10 of 10 blocks passed and no miss.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("SongFullCombo20004", false));
    restartGameSingletons();
    // The song is fetched anew after the restart, so its bests must have come from the saved
    // values.
    SongModel* song = GameData::getInstance()->getSongByID(20004);
    EXPECT_EQ(song->getSongBestAccuracy(), 900);
    EXPECT_TRUE(song->getSongFullCombo());
}

}  // namespace
