// WAV parsing and tone finding by the lengths of the square wave's half periods.
#include "wav_analysis.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace morvex::testing {
namespace {

std::uint32_t little_endian(const std::vector<char>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Quieter than this counts as silence.
constexpr int SILENCE_LEVEL = 1000;
// Half periods within this share of each other belong to one pitch.
constexpr double SAME_PITCH = 0.05;

int sign_of(std::int16_t sample) {
    if (sample > SILENCE_LEVEL) return 1;
    if (sample < -SILENCE_LEVEL) return -1;
    return 0;
}

// A stretch of samples on one side of zero: half a period, or part of one at a tone's edge.
struct HalfPeriod {
    std::size_t start;
    std::size_t length;
};

// The sounding stretches, each as its half periods.
std::vector<std::vector<HalfPeriod>> sounding_stretches(std::span<const std::int16_t> samples) {
    std::vector<std::vector<HalfPeriod>> stretches;
    int previous = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int sign = sign_of(samples[i]);
        if (sign != 0 && previous == 0) stretches.emplace_back();
        if (sign != 0 && sign != previous) stretches.back().push_back({i, 0});
        if (sign != 0) ++stretches.back().back().length;
        previous = sign;
    }
    return stretches;
}

bool differs(const HalfPeriod& half, double typical) {
    return std::abs(static_cast<double>(half.length) - typical) > typical * SAME_PITCH;
}

// One pitch: the first half period may be cut short (the tone began mid-period, or it is the one
// the pitch changed in), so only the whole ones after it measure the pitch.
struct PitchRun {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t whole_halves = 0;
    std::size_t whole_samples = 0;
    double typical() const {
        return static_cast<double>(whole_samples) / static_cast<double>(whole_halves);
    }
};

void split_by_pitch(const std::vector<HalfPeriod>& halves, std::vector<PitchRun>& runs) {
    PitchRun run{halves.front().start, halves.front().start + halves.front().length};
    for (std::size_t i = 1; i < halves.size(); ++i) {
        const HalfPeriod& half = halves[i];
        const bool last = i + 1 == halves.size();
        if (run.whole_halves > 0 && !last && differs(half, run.typical()) &&
            differs(halves[i + 1], run.typical())) {
            runs.push_back(run);
            run = PitchRun{half.start, half.start + half.length};
            continue;
        }
        run.end = half.start + half.length;
        // The last half period may be cut short by the tone's end.
        if (last || (run.whole_halves > 0 && differs(half, run.typical()))) continue;
        ++run.whole_halves;
        run.whole_samples += half.length;
    }
    runs.push_back(run);
}

} // namespace

WavRecording read_wav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    WavRecording recording;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return recording;
    }
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = little_endian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            recording.channels = little_endian(bytes, body + 2, 2);
            recording.sample_rate = little_endian(bytes, body + 4, 4);
            recording.bits_per_sample = little_endian(bytes, body + 14, 2);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            const std::size_t end =
                size == 0 || body + size > bytes.size() ? bytes.size() : body + size;
            recording.samples.resize((end - body) / 2);
            std::memcpy(recording.samples.data(), bytes.data() + body,
                        recording.samples.size() * 2);
            return recording;
        }
        at = body + size + size % 2;
    }
    return recording;
}

std::vector<Tone> find_tones(std::span<const std::int16_t> samples, unsigned sample_rate) {
    std::vector<PitchRun> runs;
    for (const std::vector<HalfPeriod>& halves : sounding_stretches(samples)) {
        split_by_pitch(halves, runs);
    }
    const double ms_per_sample = 1000.0 / sample_rate;
    std::vector<Tone> tones;
    for (const PitchRun& run : runs) {
        const double hertz = run.whole_halves == 0 ? 0.0 : sample_rate / (2 * run.typical());
        tones.push_back({hertz, static_cast<double>(run.start) * ms_per_sample,
                         static_cast<double>(run.end - run.start) * ms_per_sample});
    }
    return tones;
}

} // namespace morvex::testing
