// Links every library of the web prefix into one page and exercises each once: a GL ES 2 context through
// SDL2, Arabic text shaped by SDL2_ttf on HarfBuzz and FreeType, bidi reordering by FriBidi, the engine's
// line breaker on libunibreak and libthai (with Debian's Thai word list), a PNG through SDL2_image (libpng,
// zlib), an MP3 opened by SDL2_mixer (mpg123), XML by TinyXML2 and SQL by SQLite. The files it reads are
// preloaded by tools/web/test under /probe, and the word list where libthai looks. Reports like fetch_probe.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_opengles2.h>
#include <SDL_ttf.h>
#include <fribidi.h>
#include <sqlite3.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/render/LineBreaker.h"

namespace {

// Raised by report on each failure and printed by main on the last line.
int g_failures = 0;

// Prints one result line and counts a failure. SDL_GetError is added to every failure, so for
// libraries that do not set it, such as SQLite, the text in brackets may be empty or belong to an
// earlier SDL call.
void report(bool ok, const char* name, const std::string& why = "") {
    if (ok) {
        std::printf("PROBE ok %s\n", name);
    } else {
        ++g_failures;
        std::printf("PROBE fail %s: %s (%s)\n", name, why.c_str(), SDL_GetError());
    }
}

void probeGl() {
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 360, 640, SDL_WINDOW_OPENGL);
    report(window != nullptr, "window", "no window");
    if (!window) return;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    report(context != nullptr, "gl-context", "no context");
    if (context) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        report(version && std::string(version).find("OpenGL ES") != std::string::npos, "gl-version",
               version ? version : "none");
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // The clear colour's blue of 0.6 is 153 out of 255. Accepting 141 to 165 leaves room for
        // rounding in a framebuffer with fewer bits per channel.
        report(pixel[2] > 140 && pixel[2] < 166, "gl-clear", "read back " + std::to_string(pixel[2]));
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
}

void probeText() {
    report(TTF_Init() == 0, "ttf-init", "TTF_Init");
    TTF_Font* font = TTF_OpenFont("/probe/arabic.ttf", 32);
    report(font != nullptr, "ttf-open", "no font");
    if (!font) return;
    // Shaping joins the letters: the shaped word is narrower than its four letters set apart.
    const char* word = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";  // salam
    // Script and direction affect shaping, so they are set before the first measurement and hold
    // for both widths and the render.
    TTF_SetFontScriptName(font, "Arab");
    TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
    int joined = 0, apart = 0, height = 0;
    TTF_SizeUTF8(font, word, &joined, &height);
    for (const char* letter : {"\xd8\xb3", "\xd9\x84", "\xd8\xa7", "\xd9\x85"}) {
        int w = 0;
        TTF_SizeUTF8(font, letter, &w, &height);
        // Measured alone, a letter takes its isolated form, so the sum is the width the word would
        // have without joining.
        apart += w;
    }
    report(joined > 0 && joined < apart, "ttf-shaping",
           "joined " + std::to_string(joined) + " apart " + std::to_string(apart));
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, word, SDL_Color{255, 255, 255, 255});
    // The rendered width must equal the measured one, which shows that both calls shape the word
    // alike.
    report(surface && surface->w == joined, "ttf-render", "no surface");
    // SDL_FreeSurface accepts null, so a failed render needs no branch of its own.
    SDL_FreeSurface(surface);
    TTF_CloseFont(font);
}

void probeBidi() {
    // "ab " then two Hebrew letters: the visual order keeps "ab " and reverses the Hebrew run.
    std::vector<FriBidiChar> logical = {'a', 'b', ' ', 0x05D0, 0x05D1};
    // fribidi_log2vis writes as many characters as it reads, so the output needs the same length
    // up front. The null arguments are position maps and levels that are not wanted here.
    std::vector<FriBidiChar> visual(logical.size());
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()), &direction, visual.data(), nullptr,
                    nullptr, nullptr);
    // The input a, b, space, 05D0, 05D1 must come out as a, b, space, 05D1, 05D0, so only the last
    // two places swap.
    report(visual[3] == 0x05D1 && visual[4] == 0x05D0 && visual[0] == 'a', "fribidi", "not reordered");
}

void probeLineBreaks() {
    // The web's libunibreak is another version than the desktop's: the same places must come out.
    for (const char* expected : {"지금 |포기하면 |사라집니다!", "ちょっ|と|待っ|て|く|だ|さ|い。",
                                 "The |well-|known |50% |off", "ถ้า|ยอม|แพ้|ตอน|นี้ |ความ|คืบ|หน้า|จะ|หาย|ไป!"}) {
        std::string text;
        for (const char* c = expected; *c; ++c) {
            if (*c != '|') text += *c;
        }
        const std::u32string chars = engine::utf8ToUtf32(text);
        const std::vector<bool> breaks = engine::LineBreaker::breakOpportunities(chars);
        std::string marked;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (breaks[i]) marked += '|';
            engine::appendUtf8(marked, chars[i]);
        }
        report(marked == expected, "line-breaks", marked);
    }
}

void probeImage() {
    SDL_Surface* image = IMG_Load("/probe/picture.png");
    report(image && image->w == 3 && image->h == 2, "png", "not a 3x2 picture");
    SDL_FreeSurface(image);
}

void probeAudio() {
    // Mix_Init returns a bit mask of the loaded decoders, so the MP3 bit is picked out of it.
    report(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, "mixer-mp3", "no MP3 support");
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        report(false, "mixer-open", "Mix_OpenAudio");
        return;
    }
    // Loading comes after Mix_OpenAudio because SDL2_mixer prepares music for the format of the
    // open device.
    Mix_Music* music = Mix_LoadMUS("/probe/tone.mp3");
    report(music != nullptr, "mp3-load", "Mix_LoadMUS");
    if (music) {
        report(Mix_GetMusicType(music) == MUS_MP3, "mp3-type", "not MP3");
        Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
}

void probeXmlAndSql() {
    tinyxml2::XMLDocument document;
    // Parse returns 0 on success. The && below then protects the chained lookups, which would go
    // through a null element if the document had not parsed.
    bool parsed = document.Parse("<plist><dict><key>a</key><integer>7</integer></dict></plist>") == 0;
    report(
        parsed &&
            document.FirstChildElement("plist")->FirstChildElement("dict")->FirstChildElement("integer")->IntText() ==
                7,
        "tinyxml2", "not parsed");
    sqlite3* db = nullptr;
    // Starts at 0 so that a query whose callback never runs fails the comparison with 42.
    int answer = 0;
    bool ok = sqlite3_open(":memory:", &db) == SQLITE_OK &&
              sqlite3_exec(
                  db, "CREATE TABLE t(v); INSERT INTO t VALUES (40), (2); SELECT sum(v) FROM t;",
                  [](void* out, int, char** values, char**) {
                      *static_cast<int*>(out) = std::atoi(values[0]);
                      // SQLite calls this once per result row. CREATE and INSERT give none and
                      // SELECT gives one, "42"; a value other than 0 would abort the statement.
                      return 0;
                  },
                  &answer, nullptr) == SQLITE_OK;
    report(ok && answer == 42, "sqlite", "sum " + std::to_string(answer));
    sqlite3_close(db);
}

}  // namespace

int main() {
    report(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) == 0, "sdl-init", "SDL_Init");
    probeGl();
    probeText();
    probeBidi();
    probeLineBreaks();
    probeImage();
    probeAudio();
    probeXmlAndSql();
    std::printf("PROBE done %d\n", g_failures);
    return 0;
}
