// An imported song as an import leaves it in the writable folder (audio bytes, three charts from a hand-made
// analysis with a beat every half second, a drawn cover, the record), without decoding or analysing anything:
// for the screens' tests, which need the player's songs but not the wait for a real import. The game reads it
// on its next start (GameTestFixture::restartGameSingletons). Main thread.
#pragma once

#include <string>

#include "data/MyMusicCharter.h"
#include "data/MyMusicCover.h"
#include "data/MyMusicStore.h"
#include "engine/analysis/AudioAnalysis.h"

inline bool storeImportedSong(int id, const std::string& title, const std::string& artist) {
    engine::analysis::AudioAnalysis analysis;
    analysis.seconds = 40;
    analysis.bpm = 120;
    for (int i = 0; i < 78; ++i) analysis.beats.push_back({0.5 * i + 0.5, i % 4 == 0, i % 2 ? 0.3f : 0.9f});
    MyMusicStore::Record r;
    r.id = id;
    r.hash = std::string(40, "0123456789abcdef"[id % 16]);
    r.title = title;
    r.artist = artist;
    r.bpm = r.songBpm = 120;
    r.seconds = 40;
    r.format = "ogg";
    r.fileName = "audio.ogg";
    const std::string folder = MyMusicStore::makeTemporary();
    bool ok = !folder.empty() && MyMusicStore::writeSynced(folder + r.fileName, std::string("OggS"));
    for (int d = 0; ok && d < 3; ++d) {
        const auto chart = MyMusicCharter::chart(analysis, r.songBpm, static_cast<MyMusicCharter::Difficulty>(d));
        r.pillars[static_cast<size_t>(d)] = static_cast<int>(chart.pillars.size());
        ok = MyMusicStore::writeSynced(folder + MyMusicStore::chartName(d), chart.beatmap);
    }
    return ok && MyMusicCover::write({}, title, folder + MyMusicStore::kCoverName) &&
           MyMusicStore::writeRecord(folder, r) && MyMusicStore::commit(folder, id);
}
