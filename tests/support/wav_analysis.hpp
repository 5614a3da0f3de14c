// Reading back a recorded WAV file and finding the square-wave tones in it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace morvex::testing {

struct WavRecording {
    unsigned sample_rate = 0;
    unsigned channels = 0;
    unsigned bits_per_sample = 0;
    // 16-bit samples as stored, channels interleaved; empty when the file is unreadable.
    std::vector<std::int16_t> samples;
};

// A PCM WAV file. A data chunk whose size was never filled in (the writer was killed) is read to
// the end of the file.
WavRecording read_wav(const std::string& path);

struct Tone {
    double hertz;
    double start_ms;
    double length_ms;
};

// The tones of a mono recording in order. A tone ends where the wave falls silent or its pitch
// changes; its pitch is counted from the zero crossings inside it.
std::vector<Tone> find_tones(std::span<const std::int16_t> samples, unsigned sample_rate);

} // namespace morvex::testing
