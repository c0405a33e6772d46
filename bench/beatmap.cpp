// Beatmap load against its floor, from the same file's text in memory: our whole load (Base64, JSON,
// note tokens, records, merge, and freeing the records) beside a plain Base64 decode plus a RapidJSON
// DOM parse in place and iterative, as the loader parses (and freeing the document). Google Benchmark times each side
// on its own; then the two sides alternate in batches timed in the thread's CPU time, so every ratio of the summary
// line is taken under the same load: "beatmap song=S bytes=N ours_us=... floor_us=... ratio min=... median=...
// max=...". Usage: bench_beatmap ASSET_DIR [SONG_ID [ROUNDS]] [benchmark flags]
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/BeatmapParser.h"

namespace {

std::string g_text;
float g_unit = 0.0f;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return in ? out.str() : std::string();
}

// The song's tempo from the built catalogue (id in column 1, tempo in column 5; no quoted cells).
int tempoOf(const std::string& catalogue, int song) {
    std::istringstream lines(catalogue);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        std::string cell;
        while (std::getline(row, cell, ',')) cells.push_back(cell);
        if (cells.size() > 5 && std::atoi(cells[1].c_str()) == song) return std::atoi(cells[5].c_str());
    }
    return 0;
}

// The textbook decoder: a table, four characters to three bytes, into a buffer sized once.
std::string plainBase64Decode(const std::string& text) {
    static const auto table = [] {
        std::vector<signed char> t(256, -1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    size_t out = 0;
    unsigned int bits = 0;
    int count = 0;
    for (char c : text) {
        const int sextet = table[static_cast<unsigned char>(c)];
        if (sextet < 0) break;
        bits = (bits << 6) | static_cast<unsigned int>(sextet);
        if (++count == 4) {
            bytes[out++] = static_cast<char>(bits >> 16);
            bytes[out++] = static_cast<char>(bits >> 8);
            bytes[out++] = static_cast<char>(bits);
            bits = 0;
            count = 0;
        }
    }
    if (count >= 2) bytes[out++] = static_cast<char>(bits >> (6 * count - 8));
    if (count == 3) bytes[out++] = static_cast<char>(bits >> 2);
    bytes.resize(out);
    return bytes;
}

// Out of line, so a profile (callgrind) shows each side as one function.
__attribute__((noinline)) void ourLoad() {
    bool ok = false;
    std::vector<BlockAttribute*> blocks = parseBeatmapText(g_text, g_unit, &ok);
    benchmark::DoNotOptimize(blocks.data());
    releaseBlockList(blocks);
}

// Parsed as the loader parses: in place in the decoded text and iteratively (no recursion a nested file
// could exhaust), its allocator's first block on the stack.
__attribute__((noinline)) void floorLoad() {
    std::string json = plainBase64Decode(g_text);
    char poolBuffer[16 * 1024];
    rapidjson::MemoryPoolAllocator<> pool(poolBuffer, sizeof poolBuffer);
    rapidjson::Document doc(&pool);
    doc.ParseInsitu<rapidjson::kParseIterativeFlag>(&json[0]);
    benchmark::DoNotOptimize(doc.IsObject());
}

void BM_OurLoad(benchmark::State& state) {
    for (auto _ : state) ourLoad();
}
BENCHMARK(BM_OurLoad);

void BM_Base64AndRapidJson(benchmark::State& state) {
    for (auto _ : state) floorLoad();
}
BENCHMARK(BM_Base64AndRapidJson);

// The thread's CPU time: on a machine shared with builds, wall time mostly measures the other processes.
double cpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double batchMicros(void (*load)(), int count) {
    const double start = cpuMicros();
    for (int i = 0; i < count; ++i) load();
    return (cpuMicros() - start) / count;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_beatmap ASSET_DIR [SONG_ID [ROUNDS]] [benchmark flags]\n");
        return 2;
    }
    const std::string assets = argv[1];
    const int song = argc > 2 ? std::atoi(argv[2]) : 20004;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
    g_text = readFile(assets + "/cvsong/" + std::to_string(song));
    const int tempo = tempoOf(readFile(assets + "/data/song_list.csv"), song);
    if (g_text.empty() || tempo <= 0) {
        std::fprintf(stderr, "bench_beatmap: no beatmap or tempo for song %d under %s\n", song, assets.c_str());
        return 1;
    }
    g_unit = 30.0f / static_cast<float>(tempo);
    bool ok = false;
    std::vector<BlockAttribute*> blocks = parseBeatmapText(g_text, g_unit, &ok);
    const size_t blockCount = blocks.size();
    releaseBlockList(blocks);
    if (!ok || blockCount == 0) {
        std::fprintf(stderr, "bench_beatmap: song %d's beatmap does not load\n", song);
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Batches of each side in turn, the order swapped every round so neither always runs second.
    const int perBatch = 20;
    std::vector<double> ratios;
    double ours = 0, floor = 0;
    for (int round = 0; round < rounds; ++round) {
        double a, b;
        if (round % 2) {
            a = batchMicros(ourLoad, perBatch);
            b = batchMicros(floorLoad, perBatch);
        } else {
            b = batchMicros(floorLoad, perBatch);
            a = batchMicros(ourLoad, perBatch);
        }
        ours += a;
        floor += b;
        ratios.push_back(a / b);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("beatmap song=%d bytes=%zu blocks=%zu ours_us=%.1f floor_us=%.1f ratio min=%.2f median=%.2f max=%.2f\n",
                song, g_text.size(), blockCount, ours / rounds, floor / rounds, ratios.front(), ratios[rounds / 2],
                ratios.back());
    return 0;
}
