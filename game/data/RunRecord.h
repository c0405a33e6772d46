// The inputs of one run as the gameplay layer took them, frame by frame, so that the same run can be played
// again through the same code and come out the same: the seed of the run's own random numbers, the time
// step of every frame, and the touches and outside commands (pause, revival, end) that came before each
// frame; beside them the result the run had, to know a replay that went another way.
//
// A plain value, main thread only. encode() gives the stored bytes (delta coded, with a checksum; the
// layout is in docs/formats.md); decode() refuses anything that is not exactly such bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"

class RunRecord {
public:
    enum class InputKind : uint8_t { Began = 0, Moved, Ended, Cancelled, Pause, Revive, End };
    /// Touches are told apart by a small finger number; more fingers than this are not recorded.
    static constexpr int kFingers = 16;

    struct Input {
        uint32_t frame = 0;  // the frame it came before
        InputKind kind = InputKind::Began;
        uint8_t finger = 0;
        engine::Vec2 point;     // touches only, design units
        engine::Vec2 previous;  // the touch's point before this one (its delta is point - previous)
    };

    /// The run's result block and skill counts, and a hash of its timeline (spawns, jumps, judgements).
    struct Summary {
        int passed = 0;
        int blocks = 0;
        int stars = 0;
        int diamonds = 0;
        int perfect = 0;
        int good = 0;
        int miss = 0;
        int streak = 0;
        uint64_t hash = kHashStart;
    };
    static constexpr uint64_t kHashStart = 1469598103934665603ull;
    /// One timeline entry folded into `hash` (FNV-1a over the bytes of the tag and the two values).
    static void hashStep(uint64_t& hash, int tag, float a, float b);

    RunRecord() = default;
    RunRecord(int songId, uint32_t seed) : m_songId(songId), m_seed(seed) {}

    int getSongId() const { return m_songId; }
    uint32_t getSeed() const { return m_seed; }
    /// The frame interval the run counted its clock in (the director's, 1/60 s in the game).
    double getFrameInterval() const { return m_frameInterval; }
    void setFrameInterval(double seconds) { m_frameInterval = seconds; }
    const Summary& getSummary() const { return m_summary; }
    void setSummary(const Summary& summary) { m_summary = summary; }

    // -- recording ----------------------------------------------------------------------------------------
    /// An input before the next frame; a touch's finger is taken modulo kFingers.
    void addInput(InputKind kind, int finger, const engine::Vec2& point = {}, const engine::Vec2& previous = {});
    void addFrame(float dt);
    /// Closes the record: inputs still waiting for a frame get one (with the last frame's step).
    void finish();

    // -- playing back -------------------------------------------------------------------------------------
    size_t getFrameCount() const { return m_steps.size(); }
    float getFrameStep(size_t frame) const { return m_steps[frame]; }
    const std::vector<Input>& getInputs() const { return m_inputs; }

    /// The stored bytes.
    std::string encode() const;
    /// Fills `record` from `bytes`; false with `error` saying what is wrong (and `record` untouched).
    static bool decode(const std::string& bytes, RunRecord& record, std::string& error);

private:
    int m_songId = 0;
    uint32_t m_seed = 0;
    double m_frameInterval = 1.0 / 60;
    Summary m_summary;
    std::vector<float> m_steps;
    std::vector<Input> m_inputs;  // in time order
};
