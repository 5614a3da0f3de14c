// The drill's verdicts on real sound servers, recorded from the sink's monitor. Unlike the null
// device, a server's stream runs dry while the learner types, and a stream the server has just
// set up may play late or in pieces: the answers come with a learner's pauses between them, so
// that every verdict meets a stream that sat idle.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

#include "drill_session.hpp"
#include "sound_server.hpp"
#include "support/expected_tones.hpp"
#include "support/wav_analysis.hpp"

namespace morvex::e2e {
namespace {

using Clock = std::chrono::steady_clock;

using testing::BUZZ;
using testing::Note;
using testing::TUNE;
constexpr double PITCH_TOLERANCE = 0.01;
constexpr double LENGTH_TOLERANCE_MS = 15.0;

enum class Verdict { right, wrong };
constexpr Verdict SCENARIO[] = {Verdict::right, Verdict::wrong, Verdict::wrong, Verdict::right};

// How long the learner takes over the next answer: the stream is silent all that time.
constexpr auto TYPING_PAUSE = 2s;
// The recording is whole once it holds this much silence after the last verdict.
constexpr double RECORDING_TAIL_MS = 300;
// A monitor hands its recording over late, in pieces of up to two seconds.
constexpr auto RECORDING_TIMEOUT = 15s;

std::vector<Note> notes_of(Verdict verdict) {
    if (verdict == Verdict::wrong) return {BUZZ};
    return {std::begin(TUNE), std::end(TUNE)};
}

bool same_pitch(const testing::Tone& tone, const Note& note) {
    return std::abs(tone.hertz - note.hertz) <= note.hertz * PITCH_TOLERANCE;
}

::testing::AssertionResult sounds_as(const testing::Tone& tone, const Note& note) {
    if (same_pitch(tone, note) &&
        std::abs(tone.length_ms - note.milliseconds) <= LENGTH_TOLERANCE_MS)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << tone.hertz << " Hz for " << tone.length_ms << " ms instead of " << note.hertz
           << " Hz for " << note.milliseconds << " ms";
}

struct Recorded {
    std::vector<testing::Tone> tones;
    double length_ms = 0;
};

Recorded read_recording(const std::filesystem::path& path) {
    const testing::WavRecording wav = testing::read_wav(path.string());
    if (wav.sample_rate == 0) return {};
    return {testing::find_tones(wav.samples, wav.sample_rate),
            1000.0 * static_cast<double>(wav.samples.size()) / wav.sample_rate};
}

// The last verdict's pitches end the recording, and some silence after them: a recording cut
// short ends before them, or on an earlier verdict followed by the pause for typing.
bool ends_with(const Recorded& recorded, const std::vector<Note>& last_notes) {
    if (recorded.tones.size() < last_notes.size()) return false;
    const std::size_t first = recorded.tones.size() - last_notes.size();
    for (std::size_t i = 0; i < last_notes.size(); ++i)
        if (!same_pitch(recorded.tones[first + i], last_notes[i])) return false;
    const testing::Tone& last = recorded.tones.back();
    return recorded.length_ms >= last.start_ms + last.length_ms + RECORDING_TAIL_MS;
}

class SoundServerDrillTest : public ::testing::TestWithParam<ServerKind> {
  protected:
    void SetUp() override {
        std::string failure;
        server = SoundServer::start(GetParam(), failure);
        if (!server) GTEST_SKIP() << server_name(GetParam()) << ": " << failure;
        ::testing::Test::RecordProperty("alsa_route", server->alsa_route());
        Launch launch;
        launch.environment = server->program_environment();
        session.emplace(launch);
        ASSERT_TRUE(session->wait_for(menu_shown()));
        write_dictionary(session->working_directory(), "slovnik", {BEGIN});
    }

    // Types the answers as a learner would, after a pause, and waits for the verdict's return
    // prompt; the last answer waits in its cell so that its Enter alone sets off the verdict.
    void answer(Verdict verdict) {
        std::this_thread::sleep_for(TYPING_PAUSE);
        const Forms typed =
            verdict == Verdict::right ? BEGIN : Forms{"", "zacít", "began", "begun"};
        session->send(typed[1] + "\r" + typed[2] + "\r" + typed[3]);
        ASSERT_TRUE(session->wait_for(text_at(56, 15, typed[3])));
        session->send("\r");
        ASSERT_TRUE(session->wait_for(return_prompt_on(verdict == Verdict::right ? 18 : 24)));
    }

    void next_question() {
        session->send(" ");
        ASSERT_TRUE(session->wait_for(question_shown()));
    }

    std::unique_ptr<SoundServer> server;
    std::optional<PtySession> session;
};

// Every verdict of the drill, the first one included: the program opens its sound as the drill
// starts, so the server's stream is there while the learner types.
TEST_P(SoundServerDrillTest, EveryVerdictAfterAPauseSoundsWholeAtItsPitches) {
    ASSERT_TRUE(start_drill(*session, "b", "slovnik"));
    std::vector<Note> expected;
    bool first_question = true;
    for (const Verdict verdict : SCENARIO) {
        if (!first_question) {
            ASSERT_NO_FATAL_FAILURE(next_question());
        }
        first_question = false;
        ASSERT_NO_FATAL_FAILURE(answer(verdict));
        for (const Note& note : notes_of(verdict)) expected.push_back(note);
    }
    session->send("m");
    ASSERT_TRUE(session->wait_for(menu_shown()));
    session->send("k");
    EXPECT_EQ(session->wait_exit(), ExitStatus::code(0));
    const std::vector<Note> last_notes = notes_of(std::end(SCENARIO)[-1]);
    const Clock::time_point give_up = Clock::now() + RECORDING_TIMEOUT;
    while (!ends_with(read_recording(server->recording_path()), last_notes) &&
           Clock::now() < give_up)
        std::this_thread::sleep_for(200ms);
    server->stop_recording();

    const Recorded recorded = read_recording(server->recording_path());
    for (const testing::Tone& tone : recorded.tones)
        std::printf("%.2f Hz for %.2f ms from %.2f ms\n", tone.hertz, tone.length_ms,
                    tone.start_ms);
    ASSERT_GE(recorded.tones.size(), expected.size());
    const std::size_t first = recorded.tones.size() - expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(sounds_as(recorded.tones[first + i], expected[i])) << "note " << i + 1;
    // Each tune's notes follow each other without a gap.
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        if (expected[i].hertz == BUZZ.hertz || expected[i + 1].hertz <= expected[i].hertz) continue;
        const testing::Tone& tone = recorded.tones[first + i];
        EXPECT_NEAR(tone.start_ms + tone.length_ms, recorded.tones[first + i + 1].start_ms, 0.5)
            << "a gap after note " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerDrillTest,
                         ::testing::Values(ServerKind::pulseaudio, ServerKind::pipewire),
                         [](const ::testing::TestParamInfo<ServerKind>& server) {
                             return std::string(server_name(server.param));
                         });

} // namespace
} // namespace morvex::e2e
