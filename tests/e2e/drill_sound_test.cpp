// The drill's sound as the built program plays it: ALSA's default PCM records into a WAV file
// over the null device, and the recording is measured back, note by note.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "drill_session.hpp"
#include "file_growth.hpp"
#include "support/alsa_recording.hpp"
#include "support/expected_tones.hpp"
#include "support/wav_analysis.hpp"

namespace morvex::e2e {
namespace {

using Clock = std::chrono::steady_clock;

using testing::BUZZ;
using testing::Note;
using testing::TUNE;

Launch recorded_into(const testing::AlsaRecording& recording) {
    Launch launch;
    launch.environment.push_back("ALSA_CONFIG_PATH=" + recording.config_path());
    return launch;
}

// Whether the process has the library of that name mapped, under its file's full version too.
bool maps_library(pid_t pid, const std::string& name) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    EXPECT_TRUE(maps) << "no maps of process " << pid;
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + name) != std::string::npos) return true;
    return false;
}

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void report(const char* name, double value, const char* unit) {
    ::testing::Test::RecordProperty(name, std::to_string(value));
    std::printf("%s: %.2f %s\n", name, value, unit);
}

::testing::AssertionResult sounds_as(const testing::Tone& tone, const Note& note) {
    std::printf("%.2f Hz for %.2f ms from %.2f ms\n", tone.hertz, tone.length_ms, tone.start_ms);
    if (std::abs(tone.hertz - note.hertz) <= note.hertz * 0.01 &&
        std::abs(tone.length_ms - note.milliseconds) <= 10.0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << tone.hertz << " Hz for " << tone.length_ms << " ms instead of " << note.hertz
           << " Hz for " << note.milliseconds << " ms";
}

// The tune's notes follow each other without a gap.
::testing::AssertionResult tune_at(const std::vector<testing::Tone>& tones, std::size_t first) {
    for (std::size_t note = 0; note < 3; ++note) {
        if (auto sounds = sounds_as(tones[first + note], TUNE[note]); !sounds) return sounds;
        const testing::Tone& tone = tones[first + note];
        if (note < 2 && tone.start_ms + tone.length_ms != tones[first + note + 1].start_ms)
            return ::testing::AssertionFailure() << "a gap after note " << note + 1;
    }
    return ::testing::AssertionSuccess();
}

class DrillSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.wait_for(menu_shown()));
        write_dictionary(session.working_directory(), "slovnik", {BEGIN});
    }

    // Types a base-form question's answers and waits until the last one stands in its cell, so
    // that its Enter alone sets off the verdict; returns when that Enter was sent.
    Clock::time_point answer(const Forms& typed) {
        session.send(typed[1] + "\r" + typed[2] + "\r" + typed[3]);
        EXPECT_TRUE(session.wait_for(text_at(56, 15, typed[3])));
        session.send("\r");
        return Clock::now();
    }

    // Back to the menu and out by the end key: only a run that ends by itself closes the device,
    // and the file plugin writes out the frames it still holds when it is closed.
    void end_run() {
        session.send("m");
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.send("k");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    }

    std::vector<testing::Tone> recorded_tones() const {
        const testing::WavRecording wav = testing::read_wav(recording.wav_path());
        return testing::find_tones(wav.samples, wav.sample_rate);
    }

    testing::AlsaRecording recording;
    PtySession session{recorded_into(recording)};
};

// The Enter of the right answer's last form is timed against the recording's growth. The null
// device takes every frame at once and the file plugin writes a frame out only once a queue's
// worth of frames has come after it, so the file's first growth lags the program. Its last
// growth does not: with the queue full, each write pushes as many frames out as it brings in. The
// program writes the tune by the clock, so its writing began the tune's recorded length before
// the last growth; a device would sound the first note after the silence the stream opens with,
// which the recording holds in front of the note.
TEST_F(DrillSoundTest, ARightAndAWrongAnswerPlayTheTuneAndThenTheBuzz) {
    ASSERT_TRUE(start_drill(session, "b", "slovnik"));
    std::optional<FileGrowth> growth(std::in_place, recording.wav_path());
    const Clock::time_point right_enter = answer(BEGIN);
    std::optional<Clock::time_point> verdict_shown;
    ASSERT_TRUE(session.wait_for([&verdict_shown](const Screen& screen) {
        if (!verdict_shown && text_at(36, 17, "DOBŘE")(screen)) verdict_shown = Clock::now();
        return return_prompt_on(18)(screen);
    }));
    session.send(" ");
    ASSERT_TRUE(session.wait_for(question_shown()));
    const Clock::time_point wrong_enter = answer({"", "zacít", "began", "begun"});
    ASSERT_TRUE(session.wait_for(return_prompt_on(24)));
    end_run();
    const std::vector<FileGrowth::Step> steps = growth->steps();
    growth.reset();

    const std::vector<testing::Tone> tones = recorded_tones();
    ASSERT_EQ(tones.size(), 4u);
    EXPECT_TRUE(tune_at(tones, 0));
    EXPECT_TRUE(sounds_as(tones[3], BUZZ));

    std::optional<Clock::time_point> tune_written;
    for (const FileGrowth::Step& step : steps)
        if (step.seen > right_enter && step.seen < wrong_enter) tune_written = step.seen;
    ASSERT_TRUE(tune_written) << "the recording never grew during the tune";
    const double tune_length = tones[2].start_ms + tones[2].length_ms - tones[0].start_ms;
    const double stream_start = milliseconds_between(right_enter, *tune_written) - tune_length;
    report("enter_to_tune_stream_start", stream_start, "ms");
    report("silence_before_first_note", tones[0].start_ms, "ms");
    report("enter_to_first_note_sounding", stream_start + tones[0].start_ms, "ms");
    ASSERT_TRUE(verdict_shown);
    report("enter_to_verdict_shown", milliseconds_between(right_enter, *verdict_shown), "ms");
}

// Nothing of the sound library is loaded before the first frame, and it is there once a drill
// starts, in time for the first verdict.
TEST_F(DrillSoundTest, TheSoundLibraryIsLoadedAsTheDrillStartsAndNotBefore) {
    EXPECT_FALSE(maps_library(session.pid(), "libasound.so.2"));
    ASSERT_TRUE(start_drill(session, "b", "slovnik"));
    EXPECT_TRUE(maps_library(session.pid(), "libasound.so.2"));
    answer(BEGIN);
    ASSERT_TRUE(session.wait_for(return_prompt_on(18)));
    end_run();
    EXPECT_EQ(recorded_tones().size(), 3u);
}

// The drill's fresh way back into the menu switches the sound on again only once the drill ends.
TEST_F(DrillSoundTest, WithTheSoundOffNeitherVerdictSoundsAndTheNextDrillHasItsSoundBack) {
    session.send("y");
    ASSERT_TRUE(session.wait_for(text_at(1, 12, testing::SOUND_OFF_MENU_ROW)));
    ASSERT_TRUE(start_drill(session, "b", "slovnik"));
    answer(BEGIN);
    ASSERT_TRUE(session.wait_for(return_prompt_on(18)));
    session.send(" ");
    ASSERT_TRUE(session.wait_for(question_shown()));
    answer({"", "zacít", "began", "begun"});
    ASSERT_TRUE(session.wait_for(return_prompt_on(24)));
    session.send("m");
    ASSERT_TRUE(session.wait_for(text_at(1, 12, testing::menu_row(12))));

    ASSERT_TRUE(start_drill(session, "b", "slovnik"));
    answer(BEGIN);
    ASSERT_TRUE(session.wait_for(return_prompt_on(18)));
    end_run();

    const std::vector<testing::Tone> tones = recorded_tones();
    ASSERT_EQ(tones.size(), 3u);
    EXPECT_TRUE(tune_at(tones, 0));
}

} // namespace
} // namespace morvex::e2e
