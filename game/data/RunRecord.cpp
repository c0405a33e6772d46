// Sections: [bytes] [hash] [recording] [encode] [decode]
#include "data/RunRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'K', 'V', 'R', 'N'};
// decode accepts this value only, so raising it makes every file written with the old one
// unreadable.
constexpr uint8_t kVersion = 1;
// Far beyond any song (a day at 60 frames a second), small enough that a forged count cannot make the
// reader allocate without bound.
constexpr uint64_t kMaxFrames = 1u << 23;
constexpr uint64_t kMaxInputs = 1u << 23;
constexpr uint64_t kMaxCount = 10000000;
// Checked by decode but not by encode: the caller of addFrame has to stay within 0 to 1 second for
// the record to load again.
constexpr float kMaxStep = 1.0f;
constexpr float kMaxCoordinate = 1.0e6f;
constexpr size_t kChecksumSize = 8;

// -- [bytes] ----------------------------------------------------------------------------------------------

// Floats are kept exactly: a coordinate or a step is coded as the difference of its bit pattern from the
// one before it, which is small when the values are close and zero when they repeat.
uint32_t bitsOf(float value) {
    uint32_t bits;
    // Copying the bytes is the defined way to see a float's bits; reading through a cast pointer
    // would break the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float fromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int64_t bitDelta(float to, float from) {
    return static_cast<int64_t>(bitsOf(to)) - static_cast<int64_t>(bitsOf(from));
}

uint64_t fnv1a(const char* data, size_t size) {
    uint64_t hash = RunRecord::kHashStart;
    // The cast matters: where char is signed, a byte of 0x80 or more would be sign-extended and
    // flip the upper bits of the hash.
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return hash;
}

// Relies on the order of the enum: the touch kinds come first and end with Cancelled, and the
// commands follow.
bool isTouch(RunRecord::InputKind kind) {
    return kind <= RunRecord::InputKind::Cancelled;
}

class Writer {
public:
    void byte(uint8_t value) { m_out.push_back(static_cast<char>(value)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02.
    void varint(uint64_t value) {
        while (value >= 0x80) {
            byte(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        byte(static_cast<uint8_t>(value));
    }
    // Folds the sign into the lowest bit so that small values of either sign stay short: 0, -1, 1,
    // -2 become 0, 1, 2, 3. Adding 1 before negating keeps the lowest int64_t from overflowing.
    void signedVarint(int64_t value) {
        varint(value < 0 ? (static_cast<uint64_t>(-(value + 1)) << 1) | 1 : static_cast<uint64_t>(value) << 1);
    }
    // Lowest byte first by shifting, so the file does not depend on the machine's byte order.
    void fixed64(uint64_t value) {
        for (int i = 0; i < 8; ++i) byte(static_cast<uint8_t>(value >> (8 * i)));
    }
    std::string& bytes() { return m_out; }

private:
    std::string m_out;
};

class Reader {
public:
    // Holds a reference, so the string must outlive the reader. `end` may lie before the string's
    // end; decode uses that to keep the checksum out of the body.
    Reader(const std::string& bytes, size_t end) : m_bytes(bytes), m_end(end) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_end; }
    // Past the end it gives 0 and clears m_ok for good, so a caller can read several fields and
    // ask ok() once.
    uint8_t byte() {
        if (m_pos >= m_end) {
            m_ok = false;
            return 0;
        }
        return static_cast<uint8_t>(m_bytes[m_pos++]);
    }
    uint64_t varint() {
        uint64_t value = 0;
        // Ten bytes at most (shifts 0 to 63); if the tenth still announces another, the number is
        // refused.
        for (int shift = 0; shift < 64 && m_ok; shift += 7) {
            const uint8_t b = byte();
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return value;
        }
        m_ok = false;
        return 0;
    }
    int64_t signedVarint() {
        const uint64_t v = varint();
        // Undoes the writer's folding: 3 has its low bit set, so it gives -1 - 1 = -2.
        return (v & 1) ? -static_cast<int64_t>(v >> 1) - 1 : static_cast<int64_t>(v >> 1);
    }
    uint64_t fixed64() {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(byte()) << (8 * i);
        return value;
    }
    /// The float whose bit pattern lies `signedVarint()` away from `from`'s; false when none does.
    bool nextFloat(float from, float& value) {
        const int64_t bits = static_cast<int64_t>(bitsOf(from)) + signedVarint();
        if (!m_ok || bits < 0 || bits > static_cast<int64_t>(UINT32_MAX)) return false;
        value = fromBits(static_cast<uint32_t>(bits));
        // NaN must stop here: it compares false with everything, so decode's limits on steps and
        // coordinates would let it through.
        return std::isfinite(value);
    }

private:
    const std::string& m_bytes;
    size_t m_end;
    size_t m_pos = 0;
    bool m_ok = true;
};

bool fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

}  // namespace

// -- [hash] -----------------------------------------------------------------------------------------------

void RunRecord::hashStep(uint64_t& hash, int tag, float a, float b) {
    // Packed by hand so that no padding enters the hash. The bytes go in as they lie in memory, so
    // the result follows the machine's byte order.
    unsigned char bytes[sizeof tag + sizeof a + sizeof b];
    std::memcpy(bytes, &tag, sizeof tag);
    std::memcpy(bytes + sizeof tag, &a, sizeof a);
    std::memcpy(bytes + sizeof tag + sizeof a, &b, sizeof b);
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
}

// -- [recording] ------------------------------------------------------------------------------------------

void RunRecord::addInput(InputKind kind, int finger, const engine::Vec2& point, const engine::Vec2& previous) {
    Input input;
    // An input belongs to the frame that is added next, so it must be recorded before that frame's
    // addFrame: after three frames it gets index 3, the fourth.
    input.frame = static_cast<uint32_t>(m_steps.size());
    input.kind = kind;
    if (isTouch(kind)) {
        // The % of a negative number is negative or zero in C++; adding kFingers and taking it
        // again maps -1 to kFingers - 1, a valid index.
        input.finger = static_cast<uint8_t>(((finger % kFingers) + kFingers) % kFingers);
        input.point = point;
        // A new touch has no earlier point. encode counts on this and writes none for Began, and
        // decode fills in the point again.
        input.previous = kind == InputKind::Began ? point : previous;
    }
    m_inputs.push_back(input);
}

void RunRecord::addFrame(float dt) {
    m_steps.push_back(dt);
}

void RunRecord::finish() {
    // Inputs after the last frame would be left out by encode, so they get a closing frame with
    // the last step repeated. With 100 steps and an input at frame 100 the record grows to 101;
    // one frame is enough, since no input lies further ahead.
    if (!m_inputs.empty() && m_inputs.back().frame >= m_steps.size()) {
        m_steps.push_back(m_steps.empty() ? 0.0f : m_steps.back());
    }
}

// -- [encode] ---------------------------------------------------------------------------------------------

std::string RunRecord::encode() const {
    Writer w;
    for (char c : kMagic) w.byte(static_cast<uint8_t>(c));
    w.byte(kVersion);
    w.signedVarint(m_songId);
    w.varint(m_seed);
    uint64_t interval;
    std::memcpy(&interval, &m_frameInterval, sizeof interval);
    w.fixed64(interval);
    // The order is part of the format and must match the `counts` array in decode.
    for (int value : {m_summary.passed, m_summary.blocks, m_summary.stars, m_summary.diamonds, m_summary.perfect,
                      m_summary.good, m_summary.miss, m_summary.streak}) {
        w.signedVarint(value);
    }
    w.fixed64(m_summary.hash);
    // Counts the inputs that have a frame. They are stored in frame order, so the count can stop
    // at the first one beyond the last step.
    size_t inputs = 0;
    while (inputs < m_inputs.size() && m_inputs[inputs].frame < m_steps.size()) ++inputs;
    w.varint(m_steps.size());
    w.varint(inputs);

    // A frame is a run of quiet frames (same step, no input: one varint for all of them) or one busy frame:
    // its step when it changed, then its inputs, each touch point relative to the touch point before it.
    float step = 0;
    // Running state for the differences. decode starts from the same values and updates them at
    // the same points; a change on one side only would shift every later point.
    engine::Vec2 last;
    engine::Vec2 fingerLast[kFingers];
    uint64_t quiet = 0;
    size_t next = 0;
    for (size_t frame = 0; frame < m_steps.size(); ++frame) {
        const size_t first = next;
        while (next < inputs && m_inputs[next].frame == frame) ++next;
        const uint64_t count = next - first;
        // Compares bits, not values: 0.0 and -0.0 are equal as floats, yet the step has to come
        // back exactly.
        const bool changed = bitsOf(m_steps[frame]) != bitsOf(step);
        if (!changed && count == 0) {
            ++quiet;
            continue;
        }
        // The waiting quiet run has to go out before the busy frame to keep the order. Its low bit
        // is 0: 300 quiet frames are written as 600.
        if (quiet > 0) w.varint(quiet << 1);
        quiet = 0;
        // Bit 0 marks a busy frame, bit 1 a new step, and the rest is the input count. Two inputs
        // with a new step give 8 + 2 + 1 = 11.
        w.varint((count << 2) | (changed ? 2u : 0u) | 1u);
        if (changed) w.signedVarint(bitDelta(m_steps[frame], step));
        step = m_steps[frame];
        for (size_t i = first; i < next; ++i) {
            const Input& in = m_inputs[i];
            const auto kind = static_cast<uint8_t>(in.kind);
            if (!isTouch(in.kind)) {
                w.byte(kind);
                continue;
            }
            // The previous point is written only when it is not the finger's last one (a move the layer did
            // not hear while it was off the stage).
            const bool ownPrevious =
                in.kind != InputKind::Began && (bitsOf(in.previous.x) != bitsOf(fingerLast[in.finger].x) ||
                                                bitsOf(in.previous.y) != bitsOf(fingerLast[in.finger].y));
            // Kind in the low three bits, then the flag for an own previous point, then the finger
            // in the upper four. Kind 1 of finger 2 with the flag gives 1 + 8 + 32 = 41.
            w.byte(static_cast<uint8_t>(kind | (ownPrevious ? 8 : 0) | (in.finger << 4)));
            w.signedVarint(bitDelta(in.point.x, last.x));
            w.signedVarint(bitDelta(in.point.y, last.y));
            if (ownPrevious) {
                w.signedVarint(bitDelta(in.previous.x, in.point.x));
                w.signedVarint(bitDelta(in.previous.y, in.point.y));
            }
            last = in.point;
            fingerLast[in.finger] = in.point;
        }
    }
    // Quiet frames at the end have no busy frame after them to write them out; without this,
    // decode would run out of bytes before the announced frame count.
    if (quiet > 0) w.varint(quiet << 1);
    // The sum is computed before its own bytes are appended, so it covers everything ahead of it.
    w.fixed64(fnv1a(w.bytes().data(), w.bytes().size()));
    return std::move(w.bytes());
}

// -- [decode] ---------------------------------------------------------------------------------------------

bool RunRecord::decode(const std::string& bytes, RunRecord& record, std::string& error) {
    // Also keeps the subtraction for `body` from wrapping below zero.
    if (bytes.size() < sizeof kMagic + 1 + kChecksumSize) return fail(error, "too short to be a run record");
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return fail(error, "not a run record");
    const size_t body = bytes.size() - kChecksumSize;
    // A second reader over the whole string, stepped past the body to reach the checksum that `r`
    // must not see.
    Reader tail(bytes, bytes.size());
    for (size_t i = 0; i < body; ++i) tail.byte();
    if (tail.fixed64() != fnv1a(bytes.data(), body)) return fail(error, "checksum mismatch");

    Reader r(bytes, body);
    for (size_t i = 0; i < sizeof kMagic; ++i) r.byte();
    if (const uint8_t version = r.byte(); version != kVersion) {
        return fail(error, "version " + std::to_string(version) + " is not known");
    }
    // Filled aside and moved into `record` only at the very end, so a refused file leaves the
    // caller's record untouched.
    RunRecord out;
    const int64_t songId = r.signedVarint();
    const uint64_t seed = r.varint();
    if (!r.ok() || songId <= 0 || songId > INT32_MAX || seed > UINT32_MAX) return fail(error, "bad song or seed");
    out.m_songId = static_cast<int>(songId);
    out.m_seed = static_cast<uint32_t>(seed);
    const uint64_t intervalBits = r.fixed64();
    std::memcpy(&out.m_frameInterval, &intervalBits, sizeof out.m_frameInterval);
    // Put as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(out.m_frameInterval > 0 && out.m_frameInterval <= 1)) return fail(error, "bad frame interval");
    int* counts[] = {&out.m_summary.passed,  &out.m_summary.blocks, &out.m_summary.stars, &out.m_summary.diamonds,
                     &out.m_summary.perfect, &out.m_summary.good,   &out.m_summary.miss,  &out.m_summary.streak};
    for (int* count : counts) {
        // Past the end this reads 0 and passes; the r.ok() after the frame and input counts
        // catches it.
        const int64_t value = r.signedVarint();
        if (value < 0 || value > static_cast<int64_t>(kMaxCount)) return fail(error, "bad result count");
        *count = static_cast<int>(value);
    }
    out.m_summary.hash = r.fixed64();
    const uint64_t frames = r.varint();
    const uint64_t inputs = r.varint();
    if (!r.ok() || frames > kMaxFrames || inputs > kMaxInputs) return fail(error, "bad frame or input count");
    // Reserved by what the bytes can hold, not by what they claim.
    out.m_steps.reserve(static_cast<size_t>(std::min<uint64_t>(frames, body)));

    float step = 0;
    engine::Vec2 last;
    engine::Vec2 fingerLast[kFingers];
    while (out.m_steps.size() < frames) {
        const uint64_t head = r.varint();
        if (!r.ok()) return fail(error, "cut short after frame " + std::to_string(out.m_steps.size()));
        if (!(head & 1)) {
            const uint64_t run = head >> 1;
            // A run of 0 would add no frame and let the loop go on without progress; a run beyond
            // the frames left would exceed the announced count.
            if (run == 0 || run > frames - out.m_steps.size()) return fail(error, "bad run of quiet frames");
            out.m_steps.insert(out.m_steps.end(), static_cast<size_t>(run), step);
            continue;
        }
        // Passing `step` as both start and target works because nextFloat takes the start by
        // value.
        if ((head & 2) && (!r.nextFloat(step, step) || step < 0 || step > kMaxStep)) {
            return fail(error, "bad time step in frame " + std::to_string(out.m_steps.size()));
        }
        const auto frame = static_cast<uint32_t>(out.m_steps.size());
        out.m_steps.push_back(step);
        const uint64_t count = head >> 2;
        // Keeps the stored inputs from ever exceeding `inputs`, so this subtraction cannot wrap.
        if (count > inputs - out.m_inputs.size()) return fail(error, "more inputs than announced");
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t code = r.byte();
            Input in;
            in.frame = frame;
            if ((code & 7) > static_cast<uint8_t>(InputKind::End)) return fail(error, "unknown input kind");
            in.kind = static_cast<InputKind>(code & 7);
            if (!isTouch(in.kind)) {
                // A command carries no finger and no flag, so its upper five bits must be zero.
                if (code != (code & 7)) return fail(error, "bad command input");
                out.m_inputs.push_back(in);
                continue;
            }
            // Gives 0 to 15 and is used as an index into fingerLast below, so kFingers must not be
            // less than 16.
            in.finger = static_cast<uint8_t>(code >> 4);
            const bool ownPrevious = code & 8;
            if (ownPrevious && in.kind == InputKind::Began) return fail(error, "bad touch input");
            if (!r.nextFloat(last.x, in.point.x) || !r.nextFloat(last.y, in.point.y)) {
                return fail(error, "bad touch point in frame " + std::to_string(frame));
            }
            // Restores what encode left out: without the flag, the previous point is the finger's
            // last one.
            in.previous = in.kind == InputKind::Began ? in.point : fingerLast[in.finger];
            if (ownPrevious && (!r.nextFloat(in.point.x, in.previous.x) || !r.nextFloat(in.point.y, in.previous.y))) {
                return fail(error, "bad touch point in frame " + std::to_string(frame));
            }
            for (float v : {in.point.x, in.point.y, in.previous.x, in.previous.y}) {
                if (std::abs(v) > kMaxCoordinate) return fail(error, "touch point out of range");
            }
            last = in.point;
            fingerLast[in.finger] = in.point;
            out.m_inputs.push_back(in);
        }
        if (!r.ok()) return fail(error, "cut short in frame " + std::to_string(frame));
    }
    if (out.m_inputs.size() != inputs) return fail(error, "fewer inputs than announced");
    // Whatever lies between the last frame and the checksum is refused, so the body must be used
    // up exactly.
    if (!r.ok() || !r.atEnd()) return fail(error, "bytes after the last frame");
    record = std::move(out);
    return true;
}
