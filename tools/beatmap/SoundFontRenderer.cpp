#include "SoundFontRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

struct FluidDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

// FluidSynth reports through its own log to stderr; a build prints what it says only when it fails.
void quietLog(int, const char*, void*) {}

void send(fluid_synth_t* synth, int font, const MidiEvent& e) {
    switch (e.kind) {
        case MidiEvent::Kind::NoteOn:
            fluid_synth_noteon(synth, e.channel, e.a, e.b);
            break;
        case MidiEvent::Kind::NoteOff:
            fluid_synth_noteoff(synth, e.channel, e.a);
            break;
        case MidiEvent::Kind::Program:
            fluid_synth_program_select(synth, e.channel, font, e.b, e.a);
            break;
        case MidiEvent::Kind::Control:
            fluid_synth_cc(synth, e.channel, e.a, e.b);
            break;
    }
}

// How late a note speaks: it is played alone from a reset synth, and its onset is where the envelope of
// its brightness (the level of the signal's first difference, which leans to the partials a listener hears
// as the strike) first reaches a third of its peak over the note's first ~90 ms. A plucked or struck note
// is there within a few milliseconds; a bowed or blown one swells for tens.
class SpeakingDelay {
public:
    explicit SpeakingDelay(fluid_synth_t* synth) : m_synth(synth) {}

    /// Seconds from note-on to onset of `key` on a channel set up by `setup` (programs and controls).
    double of(const std::vector<MidiEvent>& setup, int channel, int key, int velocity, int font) {
        const auto id = std::make_tuple(programOf(setup, channel), key, velocity);
        auto found = m_known.find(id);
        if (found != m_known.end()) return found->second;
        fluid_synth_system_reset(m_synth);
        for (const MidiEvent& e : setup)
            if (e.channel == channel) send(m_synth, font, e);
        std::vector<float> left(kProbeFrames, 0.0f), right(kProbeFrames, 0.0f);
        fluid_synth_noteon(m_synth, channel, key, velocity);
        fluid_synth_write_float(m_synth, static_cast<int>(kProbeFrames), left.data(), 0, 1, right.data(), 0, 1);
        fluid_synth_noteoff(m_synth, channel, key);
        std::vector<double> envelope;
        double peak = 0.0;
        for (size_t start = 1; start + kWindow <= left.size(); start += kHop) {
            double sum = 0.0;
            for (size_t i = start; i < start + kWindow; ++i) {
                const double d = 0.5 * ((left[i] - left[i - 1]) + (right[i] - right[i - 1]));
                sum += d * d;
            }
            envelope.push_back(sum);
            peak = std::max(peak, sum);
        }
        double delay = 0.0;
        for (size_t h = 0; h < envelope.size() && peak > 0.0; ++h) {
            if (envelope[h] >= kRise * kRise * peak) {
                delay = (static_cast<double>(h * kHop) + kWindow / 2.0) / kSampleRate;
                break;
            }
        }
        // a strike is heard at its strongest rise, a little after the envelope starts to climb
        delay = std::min(delay + kHeardAfter, kLatest);
        m_known.emplace(id, delay);
        return delay;
    }

private:
    static constexpr size_t kWindow = 64, kHop = 16;
    static constexpr size_t kProbeFrames = 4096;
    static constexpr double kRise = 1.0 / 3.0;  // of the peak level
    static constexpr double kHeardAfter = 0.002;
    static constexpr double kLatest = 0.05;  // a slower note is not moved further

    static int programOf(const std::vector<MidiEvent>& setup, int channel) {
        int program = 0;
        for (const MidiEvent& e : setup)
            if (e.channel == channel && e.kind == MidiEvent::Kind::Program) program = e.a + 128 * e.b;
        return program;
    }

    fluid_synth_t* m_synth;
    std::map<std::tuple<int, int, int>, double> m_known;
};

}  // namespace

std::string SoundFontRenderer::defaultSoundFont() {
#ifdef KORVANE_SOUNDFONT
    return KORVANE_SOUNDFONT;
#else
    return "/usr/share/sounds/sf2/FluidR3_GM.sf2";
#endif
}

bool SoundFontRenderer::render(const std::string& soundFont, std::vector<MidiEvent> events, size_t frames,
                               StereoBuffer* out, std::string* error) {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, quietLog, nullptr);
    std::unique_ptr<fluid_settings_t, FluidDeleter> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.polyphony", 256);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
    std::unique_ptr<fluid_synth_t, FluidDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) {
        if (error) *error = "cannot start the SoundFont synthesiser";
        return false;
    }
    const int font = fluid_synth_sfload(synth.get(), soundFont.c_str(), 1);
    if (font == FLUID_FAILED) {
        if (error) *error = "cannot load the SoundFont " + soundFont + " (is fluid-soundfont-gm installed?)";
        return false;
    }
    // Each strike moves earlier by its own speaking delay, learned from the channel's set-up at time 0.
    std::vector<MidiEvent> setup;
    for (const MidiEvent& e : events)
        if (e.kind == MidiEvent::Kind::Program || e.kind == MidiEvent::Kind::Control) setup.push_back(e);
    {
        SpeakingDelay delays(synth.get());
        for (MidiEvent& e : events)
            if (e.kind == MidiEvent::Kind::NoteOn)
                e.seconds -= std::min(e.earliest, delays.of(setup, e.channel, e.a, e.b, font));
        fluid_synth_system_reset(synth.get());
    }
    // A key is let go no later than its next strike on the channel, which may now come before the release
    // did: a late release would silence the new note. Each release belongs to the strike before it in the list.
    {
        std::map<std::pair<int, int>, std::vector<std::pair<size_t, size_t>>> notes;  // strike, release
        std::map<std::pair<int, int>, size_t> open;
        for (size_t i = 0; i < events.size(); ++i) {
            const auto key = std::make_pair(events[i].channel, events[i].a);
            if (events[i].kind == MidiEvent::Kind::NoteOn) {
                open[key] = i;
            } else if (events[i].kind == MidiEvent::Kind::NoteOff) {
                auto strike = open.find(key);
                if (strike == open.end()) continue;
                notes[key].emplace_back(strike->second, i);
                open.erase(strike);
            }
        }
        for (auto& [key, list] : notes) {
            std::sort(list.begin(), list.end(),
                      [&](const auto& x, const auto& y) { return events[x.first].seconds < events[y.first].seconds; });
            for (size_t n = 0; n + 1 < list.size(); ++n) {
                MidiEvent& release = events[list[n].second];
                release.seconds = std::min(release.seconds, events[list[n + 1].first].seconds);
            }
        }
    }
    // Earlier events first; at one moment controls and programs before notes, and a key's release before
    // the same key's next strike.
    auto order = [](MidiEvent::Kind k) {
        switch (k) {
            case MidiEvent::Kind::Program:
                return 0;
            case MidiEvent::Kind::Control:
                return 1;
            case MidiEvent::Kind::NoteOff:
                return 2;
            case MidiEvent::Kind::NoteOn:
                return 3;
        }
        return 3;
    };
    std::stable_sort(events.begin(), events.end(), [&](const MidiEvent& x, const MidiEvent& y) {
        const long fx = std::lround(x.seconds * kSampleRate), fy = std::lround(y.seconds * kSampleRate);
        return fx != fy ? fx < fy : order(x.kind) < order(y.kind);
    });
    *out = StereoBuffer(frames);
    size_t done = 0;
    auto renderTo = [&](size_t until) {
        until = std::min(until, frames);
        if (until <= done) return;
        const int count = static_cast<int>(until - done);
        fluid_synth_write_float(synth.get(), count, out->left.data() + done, 0, 1, out->right.data() + done, 0, 1);
        done = until;
    };
    for (const MidiEvent& e : events) {
        renderTo(static_cast<size_t>(std::max(0L, std::lround(e.seconds * kSampleRate))));
        send(synth.get(), font, e);
    }
    renderTo(frames);
    return true;
}
