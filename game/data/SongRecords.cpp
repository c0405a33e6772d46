/*
 * Compares a finished run with two separate stores: the song's best values, mirrored in the
 * settings, and the inputs of its best run. Each best value is raised on its own, so they may come
 * from different runs. The replay is judged against the stored run's summary instead, before
 * anything is written.
 */
#include "data/SongRecords.h"

#include <cstdio>
#include <string>

#include "data/ReplayStore.h"
#include "data/RunRecord.h"
#include "data/SongModel.h"
#include "engine/services/UserDefault.h"

namespace {

std::string keyFor(const char* format, int id) {
    char key[64];
    std::snprintf(key, sizeof key, format, id);
    return key;
}

/// Whether a run of `score` and `accuracy` beats the stored best run (any run beats none).
bool beatsStoredRun(int songId, int score, int accuracy) {
    std::shared_ptr<const RunRecord> stored = ReplayStore::load(songId);
    if (!stored) return true;
    const RunRecord::Summary& best = stored->getSummary();
    // Recomputed from the stored counts, so both runs are rated by the same formula.
    const int bestAccuracy =
        RunTally::fromCounts(best.perfect, best.good, best.miss, best.streak).accuracyPermille(best.blocks);
    // Score decides first: at 80 blocks each, 950 beats 940, while an equal accuracy keeps the
    // stored run.
    return score > best.passed || (score == best.passed && accuracy > bestAccuracy);
}

}  // namespace

SongRecords::Outcome SongRecords::apply(SongModel& song, const Run& run) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const int id = song.getSongId();
    const int accuracy = run.tally.accuracyPermille(run.blocks);
    Outcome outcome;
    outcome.fullCombo = run.tally.isFullCombo(run.score, run.blocks);

    // Asked before the best score moves: a run that ties it may still be the better one to keep.
    const bool keepRun = run.record && run.score > 0 && beatsStoredRun(id, run.score, accuracy);
    // A strict comparison, so a tie is no new best and writes nothing.
    if (song.getSongBestTiles() < run.score) {
        outcome.newBest = true;
        song.setSongBestTiles(run.score);
        store->setIntegerForKey(keyFor("SongBestTiles%d", id), run.score);
    }
    if (song.getSongStar() < run.stars) {
        song.setSongStar(run.stars);
        store->setIntegerForKey(keyFor("mSongStar%d", id), run.stars);
    }
    if (song.getSongBestAccuracy() < accuracy) {
        song.setSongBestAccuracy(accuracy);
        store->setIntegerForKey(keyFor("SongBestAccuracy%d", id), accuracy);
    }
    if (outcome.fullCombo && !song.getSongFullCombo()) {
        song.setSongFullCombo(true);
        store->setBoolForKey(keyFor("SongFullCombo%d", id), true);
    }
    // Independent of newBest: with a best of 80 but no stored run, a recorded run of 50 is still
    // saved.
    if (keepRun) outcome.replaySaved = ReplayStore::save(*run.record);
    return outcome;
}
