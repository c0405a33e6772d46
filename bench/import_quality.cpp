// How well the engine's analysis finds the beats of music whose beats are known: each file of each set
// (tools/beat-sets/make-sets writes them) is decoded and analysed, and its beats are scored against the true
// ones (BeatScore: F-measure at ±70 ms after the first 5 s, tempo as the median beat interval within 2 %,
// median distance of a beat from the nearest true beat), with the analysis time per minute of music. One line
// per file, a summary per set, and with --check the goals: on every set median F >= 0.90, no file below 0.75
// and a median distance of at most 15 ms; the tempo within 2 % on 22 of every 24 of our songs.
//
// Usage: bench_import_quality [--check] [--jobs N] [--only TEXT] [--estimates DIR] [--save DIR] SET_DIR...
//   --estimates DIR  score the beat lists in DIR/<set>/<file>.beats instead of analysing (another tracker's,
//                    or a run saved with --save)
//   --save DIR       write the analysis's beats there, in the same layout
// Exit status: 0, 1 when --check and a goal fails, 2 when a set cannot be read.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BeatScore.h"
#include "engine/analysis/AudioAnalyzer.h"
#include "engine/analysis/AudioDecoder.h"

namespace fs = std::filesystem;
using engine::analysis::AudioAnalysis;
using engine::analysis::AudioAnalyzer;
using engine::analysis::AudioDecoder;
using engine::analysis::DecodedAudio;
using engine::analysis::DecodeStatus;

namespace {

constexpr double kGoalMedianF = 0.90;
constexpr double kGoalMinimumF = 0.75;
constexpr double kGoalMedianOffset = 0.015;
constexpr double kGoalTempoShare = 22.0 / 24.0;  // of our songs

struct Entry {
    std::string set, file, beatsFile, tempo, notes;
    fs::path audio, beats;
};

struct Outcome {
    BeatScore score;
    std::string error;
    double audioSeconds = 0.0;
    double analysisSeconds = 0.0;  // decode and analysis
};

struct Options {
    bool check = false;
    int jobs = 0;
    std::string only, estimates, save;
    std::vector<std::string> sets;
};

std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, sep)) out.push_back(cell);
    return out;
}

bool readManifest(const fs::path& folder, std::vector<Entry>* entries, std::string* error) {
    const fs::path path = folder / "manifest.tsv";
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        *error = path.string() + ": cannot be read (tools/beat-sets/make-sets writes it)";
        return false;
    }
    std::map<std::string, size_t> column;
    const std::vector<std::string> header = split(line, '\t');
    for (size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
    for (const char* need : {"file", "beats", "tempo", "notes"}) {
        if (!column.count(need)) {
            *error = path.string() + ": no column " + need;
            return false;
        }
    }
    std::string set = folder.filename().string();
    if (set.empty()) set = folder.parent_path().filename().string();  // given with a trailing slash
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> cells = split(line, '\t');
        cells.resize(header.size());
        Entry e;
        e.set = set;
        e.file = cells[column["file"]];
        e.beatsFile = cells[column["beats"]];
        e.tempo = cells[column["tempo"]];
        e.notes = cells[column["notes"]];
        e.audio = folder / e.file;
        e.beats = folder / e.beatsFile;
        entries->push_back(e);
    }
    return true;
}

std::string stem(const Entry& e) {
    return fs::path(e.beatsFile).stem().string();
}

Outcome measure(const Entry& e, const Options& o) {
    Outcome out;
    std::vector<double> truth, estimated;
    if (!BeatScore::readBeats(e.beats.string(), &truth, &out.error)) return out;
    if (!o.estimates.empty()) {
        const fs::path list = fs::path(o.estimates) / e.set / (stem(e) + ".beats");
        if (!BeatScore::readBeats(list.string(), &estimated, &out.error)) return out;
    } else {
        const auto start = std::chrono::steady_clock::now();
        DecodedAudio audio;
        const DecodeStatus status = AudioDecoder::decodeFile(e.audio.string(), audio);
        if (status != DecodeStatus::Ok) {
            out.error = e.audio.string() + ": " + engine::analysis::describe(status);
            return out;
        }
        AudioAnalysis analysis;
        AudioAnalyzer::analyze(audio, analysis);
        out.analysisSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out.audioSeconds = audio.seconds;
        for (const auto& b : analysis.beats) estimated.push_back(b.time);
        if (!o.save.empty()) {
            const fs::path dir = fs::path(o.save) / e.set;
            fs::create_directories(dir);
            std::ofstream f(dir / (stem(e) + ".beats"));
            char line[64];
            for (const auto& b : analysis.beats) {
                std::snprintf(line, sizeof line, "%.6f%s\n", b.time, b.downbeat ? " 1" : "");
                f << line;
            }
        }
    }
    // an analysis may hand back its beats in any order; the score needs them in time order
    std::sort(estimated.begin(), estimated.end());
    out.score = BeatScore::evaluate(estimated, truth);
    return out;
}

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--check") {
            o->check = true;
        } else if (a == "--jobs" && hasValue) {
            o->jobs = std::atoi(argv[++i]);
        } else if (a == "--only" && hasValue) {
            o->only = argv[++i];
        } else if (a == "--estimates" && hasValue) {
            o->estimates = argv[++i];
        } else if (a == "--save" && hasValue) {
            o->save = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            o->sets.push_back(a);
        }
    }
    return !o->sets.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr, "usage: %s [--check] [--jobs N] [--only TEXT] [--estimates DIR] [--save DIR] SET_DIR...\n",
                     argv[0]);
        return 2;
    }
    std::vector<Entry> entries;
    for (const std::string& set : o.sets) {
        std::string error;
        std::vector<Entry> found;
        if (!readManifest(set, &found, &error)) {
            std::fprintf(stderr, "import-quality: %s\n", error.c_str());
            return 2;
        }
        for (const Entry& e : found) {
            if (o.only.empty() || (e.set + "/" + e.file).find(o.only) != std::string::npos) entries.push_back(e);
        }
    }

    // Files are measured a few at a time; each one's time is its own thread's wall time, so with more jobs
    // than free cores the times grow (bench/analysis.cpp measures speed alone).
    std::vector<Outcome> outcomes(entries.size());
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, cores / 2));
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j) {
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < entries.size();) outcomes[i] = measure(entries[i], o);
        });
    }
    for (auto& w : workers) w.join();

    std::printf("%-10s %-22s %6s %6s %6s %8s %8s %7s %8s %7s\n", "set", "file", "F", "P", "R", "bpm", "true", "tempo%",
                "offsetms", "s/min");
    bool allMet = true;
    for (size_t first = 0; first < entries.size();) {
        const std::string set = entries[first].set;
        size_t end = first;
        while (end < entries.size() && entries[end].set == set) ++end;
        std::vector<double> fs, offsets;
        int within = 0, failed = 0;
        double minF = 2.0, audio = 0.0, spent = 0.0;
        std::string minName;
        for (size_t i = first; i < end; ++i) {
            const Entry& e = entries[i];
            const Outcome& r = outcomes[i];
            const BeatScore& s = r.score;
            if (!r.error.empty()) {
                std::printf("%-10s %-22s error: %s\n", set.c_str(), stem(e).c_str(), r.error.c_str());
                ++failed;
            } else {
                const double perMinute = r.audioSeconds > 0 ? r.analysisSeconds / (r.audioSeconds / 60.0) : 0.0;
                std::printf("%-10s %-22s %6.3f %6.3f %6.3f %8.2f %8.2f %+7.2f %8.1f %7.3f%s\n", set.c_str(),
                            stem(e).c_str(), s.fMeasure, s.precision, s.recall, s.estimatedBpm, s.trueBpm,
                            100.0 * s.tempoError, 1000.0 * s.medianOffset, perMinute,
                            s.tempoWithin ? "" : "  tempo off");
            }
            fs.push_back(s.fMeasure);
            if (s.fMeasure < minF) {
                minF = s.fMeasure;
                minName = stem(e);
            }
            within += s.tempoWithin ? 1 : 0;
            offsets.insert(offsets.end(), s.offsets.begin(), s.offsets.end());
            audio += r.audioSeconds;
            spent += r.analysisSeconds;
        }
        const int n = static_cast<int>(end - first);
        const double medianF = BeatScore::median(fs);
        const double medianOffset = BeatScore::median(offsets);
        std::string missed;
        const auto goal = [&missed](bool held, const char* name) {
            if (!held) missed += (missed.empty() ? "" : ",") + std::string(name);
        };
        goal(failed == 0, "errors");
        goal(medianF >= kGoalMedianF, "median_f");
        goal(minF >= kGoalMinimumF, "min_f");
        goal(medianOffset <= kGoalMedianOffset, "median_offset");
        if (set == "ours") goal(within >= static_cast<int>(std::ceil(kGoalTempoShare * n - 1e-9)), "tempo");
        const std::string goals = missed.empty() ? "met" : "missed:" + missed;
        std::printf(
            "summary %-10s files=%d median_f=%.3f min_f=%.3f (%s) tempo_within_2pct=%d/%d median_offset_ms=%.1f "
            "analysis_s_per_min=%.3f errors=%d goals=%s\n",
            set.c_str(), n, medianF, minF, minName.c_str(), within, n, 1000.0 * medianOffset,
            audio > 0 ? spent / (audio / 60.0) : 0.0, failed, goals.c_str());
        allMet = allMet && missed.empty();
        first = end;
    }
    return o.check && !allMet ? 1 : 0;
}
