// A real sound server of the test's own, with no desktop around it: started in a private runtime
// directory, the program's ALSA default routed to it, a silent stream keeping its sink running
// and the sink's monitor recorded into a WAV file. Every process is stopped by its own id.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "scratch_directory.hpp"

namespace morvex::e2e {

// One process started for the server; stopped, if still running, when it goes.
class ServerProcess {
  public:
    // `input` becomes the process's standard input; its output and errors go to `log`.
    ServerProcess(const std::vector<std::string>& command,
                  const std::vector<std::string>& environment, const std::filesystem::path& input,
                  const std::filesystem::path& log);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running();
    // Sends the signal and reaps the process; SIGKILL when it outlives a few seconds.
    void stop(int signal_number);
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

enum class ServerKind { pulseaudio, pipewire };

const char* server_name(ServerKind kind);

class SoundServer {
  public:
    // Starts the server and its recording, and returns once the recording has taken in sound
    // from the running sink. Null with the reason in `failure` when the server is not installed
    // or does not come up here.
    static std::unique_ptr<SoundServer> start(ServerKind kind, std::string& failure);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // The entries of the program's environment that make ALSA's default device play on this
    // server, and nothing else of the test's sound configuration reach it.
    std::vector<std::string> program_environment() const;
    // The ALSA plugin the program's default device goes through: "pulse" or "pipewire".
    const std::string& alsa_route() const { return alsa_route_; }

    const std::filesystem::path& recording_path() const { return recording_path_; }
    // The recording is mono 16-bit at this rate, whatever the sink runs at.
    static constexpr unsigned RECORDING_RATE = 48000;
    // Ends the recording, so the WAV file is complete.
    void stop_recording();

  private:
    explicit SoundServer(ServerKind kind);
    bool start_pulseaudio(std::string& failure);
    bool start_pipewire(std::string& failure);
    bool start_recording(const std::string& sink, std::string& failure);
    ServerProcess& launch(const std::vector<std::string>& command, const std::string& log,
                          const std::vector<std::string>& environment,
                          const std::filesystem::path& input = "/dev/null");
    // The servers' own environment, built afresh: nothing of a desktop the test runs in leaks in.
    std::vector<std::string> server_environment() const;
    // The clients' (recorder, silence, pactl): the server's socket named outright.
    std::vector<std::string> client_environment() const;
    // Waits until `pactl list short sinks` names the sink.
    bool sink_listed(const std::string& sink, std::chrono::milliseconds timeout);
    std::string log_tail(const std::string& log) const;

    ServerKind kind_;
    ScratchDirectory scratch_;
    std::filesystem::path runtime_directory_;
    std::filesystem::path home_;
    std::filesystem::path recording_path_;
    std::string alsa_route_ = "pulse";
    // In the order started; stopped in the reverse order.
    std::vector<std::unique_ptr<ServerProcess>> processes_;
    ServerProcess* recorder_ = nullptr;
};

} // namespace morvex::e2e
