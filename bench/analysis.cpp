// Decode plus analysis of one song file, the import's own path on one core:
//   bench_analysis FILE [Google Benchmark flags]
//   bench_analysis --dump FILE...   one JSON line per file: status, bpm, beats (d marks downbeats), counts
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/analysis/AudioAnalyzer.h"
#include "engine/analysis/AudioDecoder.h"

namespace {

using namespace engine::analysis;

// Benchmark functions receive only a State, so the path reaches them through this global, which
// main sets before running them.
std::string g_file;

// Both results are built inside the loop, so allocating and freeing them counts in each
// iteration's time. A failed decode ends the run with an error instead of a timing.
void BM_DecodeAndAnalyse(benchmark::State& state) {
    for (auto _ : state) {
        DecodedAudio audio;
        if (AudioDecoder::decodeFile(g_file, audio) != DecodeStatus::Ok) {
            state.SkipWithError("decode failed");
            return;
        }
        AudioAnalysis analysis;
        AudioAnalyzer::analyze(audio, analysis);
        benchmark::DoNotOptimize(analysis.beats.data());
        // Overwritten with the same song length each iteration, to set beside the time.
        state.counters["seconds_of_music"] = audio.seconds;
    }
}

void BM_Decode(benchmark::State& state) {
    for (auto _ : state) {
        DecodedAudio audio;
        AudioDecoder::decodeFile(g_file, audio);
        benchmark::DoNotOptimize(audio.mono.data());
    }
}

// Decodes once before the loop, where the clock is not yet running, so only the analysis is timed.
void BM_Analyse(benchmark::State& state) {
    DecodedAudio audio;
    AudioDecoder::decodeFile(g_file, audio);
    for (auto _ : state) {
        AudioAnalysis analysis;
        AudioAnalyzer::analyze(audio, analysis);
        benchmark::DoNotOptimize(analysis.beats.data());
    }
}

// Starts at 2, past the program name and "--dump". A file that fails to decode gets an error line
// and the rest still run; the exit code is then 1.
int dump(int argc, char** argv) {
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        DecodedAudio audio;
        const DecodeStatus status = AudioDecoder::decodeFile(argv[i], audio);
        if (status != DecodeStatus::Ok) {
            std::printf("{\"file\":\"%s\",\"error\":\"%s\"}\n", argv[i], describe(status));
            ++failures;
            continue;
        }
        AudioAnalysis a;
        AudioAnalyzer::analyze(audio, a);
        std::printf(
            "{\"file\":\"%s\",\"seconds\":%.3f,\"lufs\":%.2f,\"gain\":%.2f,\"bpm\":%.3f,\"onsets\":%zu,"
            "\"sustains\":%zu,\"beats\":[",
            argv[i], a.seconds, a.loudnessLufs, a.gainDb, a.bpm, a.onsets.size(), a.sustains.size());
        for (size_t b = 0; b < a.beats.size(); ++b) {
            std::printf("%s%.4f", b ? "," : "", a.beats[b].time);
        }
        std::printf("],\"downbeats\":[");
        // A flag, not the index, places the commas: if the first downbeat is beat 2, testing the
        // index would put a comma before it.
        bool first = true;
        for (const Beat& b : a.beats) {
            if (!b.downbeat) continue;
            std::printf("%s%.4f", first ? "" : ",", b.time);
            first = false;
        }
        std::printf("]}\n");
    }
    return failures ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_DecodeAndAnalyse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analyse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--dump") == 0) return dump(argc, argv);
    // A leading dash means a flag stands where the file should be.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: bench_analysis FILE [benchmark flags] | --dump FILE...\n");
        return 2;
    }
    g_file = argv[1];
    // Drops the file from the arguments before the library parses them: {prog, song, flag} with
    // argc 3 becomes {prog, flag} with argc 2.
    argv[1] = argv[0];
    --argc;
    ++argv;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
