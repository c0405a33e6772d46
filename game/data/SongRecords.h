// A finished run against the song's stored records: best score and stars (the result screen's keys), best
// accuracy, the full-combo mark, and the inputs of the best run (ReplayStore). Says what the run improved,
// so that the result screen can celebrate it. Main thread only.
#pragma once

#include <memory>

#include "data/RunTally.h"

class RunRecord;
class SongModel;

class SongRecords {
public:
    struct Run {
        int score = 0;
        int blocks = 0;
        int stars = 0;
        RunTally tally;
        /// The run's inputs; null when it was not recorded (it is then never the stored best run).
        std::shared_ptr<const RunRecord> record;
    };
    struct Outcome {
        bool newBest = false;    // a higher score than the song's best before
        bool fullCombo = false;  // this run passed every block without a miss
        bool replaySaved = false;
    };

    /// Writes what `run` beat into `song` and the settings store ("SongBestTiles%d", "mSongStar%d",
    /// "SongBestAccuracy%d", "SongFullCombo%d") and keeps its inputs when it is the best run so far:
    /// a higher score, or the same score more accurately, than the stored best run (or none is stored).
    static Outcome apply(SongModel& song, const Run& run);
};
