// Feeds arbitrary bytes to the catalogue reader through a real file, as the game reads it, and reads
// back every cell.
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/GCCsvHelper.h"
#include "tests/engine/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempDir folder("korvane-fuzz-csv");
    static const std::string path = folder.path() + "/input.csv";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    GCCsvHelper csv;
    if (csv.openAndResolveFile(path.c_str()) == 1) {
        size_t total = 0;
        for (unsigned int r = 0; r <= csv.getRowCount(); ++r) {
            for (unsigned int c = 0; c <= csv.getColumnCount(); ++c) total += std::string(csv.getData(r, c)).size();
        }
        if (total > size) __builtin_trap();  // cells are pieces of the input, never more
    }
    return 0;
}
