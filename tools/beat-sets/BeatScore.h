#pragma once
// How well a beat tracker's beats match the true beats of one piece: the beat F-measure (matched one to one
// within a tolerance), the tempo as the median beat interval, and how far the estimated beats sit from the
// true ones. Times in seconds.

#include <string>
#include <vector>

struct BeatScoreOptions {
    /// A beat within this many seconds of a true beat matches it (the usual ±70 ms).
    double tolerance = 0.070;
    /// Beats before this time are left out of both lists, as beat evaluation usually does: a tracker needs a
    /// few seconds to lock on, and our songs open with a count-in.
    double skipSeconds = 5.0;
    /// The estimated tempo is right when within this share of the true tempo.
    double tempoShare = 0.02;
};

struct BeatScore {
    int estimated = 0;  // beats of each list after the skip
    int truth = 0;
    int matched = 0;
    double precision = 0.0;
    double recall = 0.0;
    double fMeasure = 0.0;
    /// 60 / the median interval between consecutive beats; 0 when there are fewer than two.
    double estimatedBpm = 0.0;
    double trueBpm = 0.0;
    /// estimatedBpm / trueBpm - 1.
    double tempoError = 0.0;
    bool tempoWithin = false;
    /// |estimated beat - nearest true beat| of every estimated beat after the skip, and their median.
    std::vector<double> offsets;
    double medianOffset = 0.0;

    /// Scores `estimated` against `truth` (both sorted in time).
    static BeatScore evaluate(const std::vector<double>& estimated, const std::vector<double>& truth,
                              const BeatScoreOptions& options = {});
    /// The median of `values` (0 for none).
    static double median(std::vector<double> values);
    /// A beats file: one beat a line, its time in seconds first (anything after it on the line is ignored;
    /// blank lines and lines starting with # too). False, with `error` set, when the file cannot be read or a
    /// line holds no time or the times go back.
    static bool readBeats(const std::string& path, std::vector<double>* beats, std::string* error);
};
