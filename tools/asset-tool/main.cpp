// korvane-asset-tool: the build's picture steps that need a real image library.
//
//   finish IN.png OUT.(png|jpg) KEY SCRAMBLE         copy or convert one rasterised picture into the tree
//   pack OUT.plist PAGE.png KEY SCRAMBLE NAME=IN.png...  pack a sprite sheet
//   font OUT.fnt KEY SCRAMBLE TTF SIZE GLYPHS FILLTOP FILLBOTTOM EDGE GLOW EDGEPX GLOWPX
//
// KEY is the data-crypto key (only its low byte is used); SCRAMBLE is 1 or 0. Colours are RRGGBB.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Font.h"
#include "Pack.h"
#include "Picture.h"

using namespace assettool;

namespace {

int usage() {
    std::fprintf(stderr, "usage: korvane-asset-tool finish|pack|font ... (see the source's header)\n");
    return 2;
}

uint32_t colour(const char* s) {
    return static_cast<uint32_t>(std::strtoul(s[0] == '#' ? s + 1 : s, nullptr, 16));
}

int finish(int argc, char** argv) {
    if (argc != 6) return usage();
    SDL_Surface* s = loadRgba(argv[2]);
    if (!s) return 1;
    const bool ok = savePicture(s, argv[3], std::atoi(argv[5]) != 0, std::atoi(argv[4]));
    SDL_FreeSurface(s);
    return ok ? 0 : 1;
}

int pack(int argc, char** argv) {
    if (argc < 7) return usage();
    std::vector<PackInput> inputs;
    for (int i = 6; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) return usage();
        inputs.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
    }
    return packSheet(inputs, argv[2], argv[3], std::atoi(argv[5]) != 0, std::atoi(argv[4])) ? 0 : 1;
}

int font(int argc, char** argv) {
    if (argc != 14) return usage();
    FontStyle st;
    st.ttf = argv[5];
    st.size = std::atoi(argv[6]);
    st.glyphs = argv[7];
    st.fillTop = colour(argv[8]);
    st.fillBottom = colour(argv[9]);
    st.edge = colour(argv[10]);
    st.glow = colour(argv[11]);
    st.edgeWidth = std::atoi(argv[12]);
    st.glowRadius = std::atoi(argv[13]);
    return makeFont(st, argv[2], std::atoi(argv[4]) != 0, std::atoi(argv[3])) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const std::string cmd = argv[1];
    int rc = cmd == "finish" ? finish(argc, argv)
             : cmd == "pack" ? pack(argc, argv)
             : cmd == "font" ? font(argc, argv)
                             : usage();
    IMG_Quit();
    return rc;
}
