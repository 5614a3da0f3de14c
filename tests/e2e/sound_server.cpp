// The servers' processes, their private runtime and home directories, and the recorder.
#include "sound_server.hpp"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace morvex::e2e {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds START_TIMEOUT = 10s;
constexpr std::chrono::milliseconds STOP_TIMEOUT = 5s;
constexpr std::chrono::milliseconds POLL_STEP = 20ms;
// Sound the recording has to take in before the server counts as ready: proof that the sink
// runs and its monitor reaches the file.
constexpr std::uintmax_t RECORDED_BEFORE_READY = 44 + SoundServer::RECORDING_RATE * 2 / 10;

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A command is installed when PATH names a directory holding it.
bool installed(const std::string& command) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string directory; std::getline(directories, directory, ':');)
        if (!directory.empty() && ::access((directory + "/" + command).c_str(), X_OK) == 0)
            return true;
    return false;
}

bool alsa_plugin_installed(const std::string& type) {
    return std::filesystem::exists(std::filesystem::path(MORVEX_ALSA_PLUGIN_DIR) /
                                   ("libasound_module_pcm_" + type + ".so"));
}

// A server is up once its socket takes a connection.
bool accepts_connections(const std::filesystem::path& socket_path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path.string();
    if (path.size() >= sizeof address.sun_path) {
        ::close(fd);
        return false;
    }
    path.copy(address.sun_path, path.size());
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

template <typename Predicate> bool poll_until(Predicate ready, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!ready()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(POLL_STEP);
    }
    return true;
}

std::uintmax_t size_of(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A session bus that activates nothing: a desktop's services must not start behind the test's
// back, since nothing would stop them.
std::string bus_configuration(const std::filesystem::path& socket_path) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path=" +
           socket_path.string() +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

} // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& command,
                             const std::vector<std::string>& environment,
                             const std::filesystem::path& input, const std::filesystem::path& log) {
    std::vector<std::string> arguments = command;
    std::vector<std::string> variables = environment;
    std::vector<char*> argv = pointers_to(arguments);
    std::vector<char*> envp = pointers_to(variables);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Its own process group, so that a signal sent to the test's group leaves it to stop().
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    const int error =
        ::posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::system_error(error, std::generic_category(), command.front());
}

ServerProcess::~ServerProcess() {
    stop(SIGTERM);
}

bool ServerProcess::running() {
    if (reaped_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

void ServerProcess::stop(int signal_number) {
    if (!running()) return;
    ::kill(pid_, signal_number);
    if (poll_until([this] { return !running(); }, STOP_TIMEOUT)) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

const char* server_name(ServerKind kind) {
    return kind == ServerKind::pulseaudio ? "PulseAudio" : "PipeWire";
}

SoundServer::SoundServer(ServerKind kind)
    : kind_(kind), runtime_directory_(scratch_.path() / "run"), home_(scratch_.path() / "home"),
      recording_path_(scratch_.path() / "monitor.wav") {
    std::filesystem::create_directories(runtime_directory_);
    std::filesystem::permissions(runtime_directory_, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home_);
    // A client that finds no server must not start one of its own that nothing would stop.
    write_file(home_ / ".config/pulse/client.conf", "autospawn = no\n");
}

SoundServer::~SoundServer() {
    while (!processes_.empty()) processes_.pop_back();
}

std::unique_ptr<SoundServer> SoundServer::start(ServerKind kind, std::string& failure) {
    std::unique_ptr<SoundServer> server(new SoundServer(kind));
    const bool started = kind == ServerKind::pulseaudio ? server->start_pulseaudio(failure)
                                                        : server->start_pipewire(failure);
    if (!started) return nullptr;
    return server;
}

std::vector<std::string> SoundServer::server_environment() const {
    const char* path = std::getenv("PATH");
    std::vector<std::string> environment = {
        std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"),
        "HOME=" + home_.string(),
        "XDG_RUNTIME_DIR=" + runtime_directory_.string(),
        "LANG=C",
    };
    if (kind_ == ServerKind::pipewire)
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" +
                              (runtime_directory_ / "bus").string());
    return environment;
}

std::vector<std::string> SoundServer::program_environment() const {
    // alsa.conf of the system reads the .asoundrc of HOME; the suite's own silent configuration
    // would never look there.
    return {
        std::string("ALSA_CONFIG_PATH=") + snd_config_topdir() + "/alsa.conf",
        "HOME=" + home_.string(),
        "XDG_RUNTIME_DIR=" + runtime_directory_.string(),
        "PULSE_SERVER=unix:" + (runtime_directory_ / "pulse/native").string(),
    };
}

std::vector<std::string> SoundServer::client_environment() const {
    std::vector<std::string> environment = server_environment();
    environment.push_back("PULSE_SERVER=unix:" + (runtime_directory_ / "pulse/native").string());
    return environment;
}

ServerProcess& SoundServer::launch(const std::vector<std::string>& command, const std::string& log,
                                   const std::vector<std::string>& environment,
                                   const std::filesystem::path& input) {
    processes_.push_back(
        std::make_unique<ServerProcess>(command, environment, input, scratch_.path() / log));
    return *processes_.back();
}

std::string SoundServer::log_tail(const std::string& log) const {
    std::ifstream file(scratch_.path() / log);
    std::string text{std::istreambuf_iterator<char>(file), {}};
    constexpr std::size_t TAIL = 600;
    return text.size() > TAIL ? text.substr(text.size() - TAIL) : text;
}

bool SoundServer::sink_listed(const std::string& sink, std::chrono::milliseconds timeout) {
    const std::filesystem::path listing = scratch_.path() / "sinks.txt";
    return poll_until(
        [&] {
            std::filesystem::remove(listing);
            {
                ServerProcess pactl({"pactl", "list", "short", "sinks"}, client_environment(),
                                    "/dev/null", listing);
                poll_until([&pactl] { return !pactl.running(); }, 2s);
            }
            std::ifstream file(listing);
            const std::string text{std::istreambuf_iterator<char>(file), {}};
            return text.find("\t" + sink + "\t") != std::string::npos;
        },
        timeout);
}

bool SoundServer::start_pulseaudio(std::string& failure) {
    for (const char* command : {"pulseaudio", "pactl", "pacat", "parec"}) {
        if (!installed(command)) {
            failure = std::string(command) +
                      " is not installed; scripts/install-deps installs the sound servers";
            return false;
        }
    }
    if (!alsa_plugin_installed("pulse")) {
        failure = "ALSA's pulse plugin is not installed (libasound2-plugins)";
        return false;
    }
    write_file(home_ / ".asoundrc", "pcm.!default { type pulse }\nctl.!default { type pulse }\n");
    ServerProcess& daemon =
        launch({"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
                "--load=module-null-sink sink_name=test", "--load=module-native-protocol-unix"},
               "pulseaudio.log", server_environment());
    const std::filesystem::path socket_path = runtime_directory_ / "pulse/native";
    if (!poll_until([&] { return !daemon.running() || accepts_connections(socket_path); },
                    START_TIMEOUT) ||
        !daemon.running()) {
        failure = "pulseaudio did not start here:\n" + log_tail("pulseaudio.log");
        return false;
    }
    return start_recording("test", failure);
}

bool SoundServer::start_pipewire(std::string& failure) {
    for (const char* command :
         {"dbus-daemon", "pipewire", "wireplumber", "pipewire-pulse", "pactl", "pacat", "parec"}) {
        if (!installed(command)) {
            failure = std::string(command) +
                      " is not installed; scripts/install-deps installs the sound servers";
            return false;
        }
    }
    // PipeWire's own ALSA plugin where it is installed; it conflicts with PulseAudio's packages,
    // so elsewhere the program reaches PipeWire through its PulseAudio service.
    alsa_route_ = alsa_plugin_installed("pipewire") ? "pipewire" : "pulse";
    if (!alsa_plugin_installed(alsa_route_)) {
        failure = "ALSA's pulse plugin is not installed (libasound2-plugins)";
        return false;
    }
    write_file(home_ / ".asoundrc", "pcm.!default { type " + alsa_route_ +
                                        " }\nctl.!default { type " + alsa_route_ + " }\n");
    // The session manager would take the machine's sound cards and Bluetooth devices: the null
    // sink would not be made, and on a desktop the test would sound on its speakers.
    write_file(home_ / ".config/wireplumber/main.lua.d/51-no-devices.lua",
               "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\n"
               "libcamera_monitor.enabled = false\n");
    write_file(home_ / ".config/wireplumber/bluetooth.lua.d/51-no-devices.lua",
               "bluez_monitor.enabled = false\n");
    const std::filesystem::path bus_socket = runtime_directory_ / "bus";
    write_file(scratch_.path() / "bus.conf", bus_configuration(bus_socket));
    struct Step {
        std::vector<std::string> command;
        std::string log;
        std::filesystem::path socket;
    };
    const Step steps[] = {
        {{"dbus-daemon", "--config-file=" + (scratch_.path() / "bus.conf").string(), "--nofork",
          "--nopidfile"},
         "dbus.log",
         bus_socket},
        {{"pipewire"}, "pipewire.log", runtime_directory_ / "pipewire-0"},
        {{"wireplumber"}, "wireplumber.log", {}},
        {{"pipewire-pulse"}, "pipewire-pulse.log", runtime_directory_ / "pulse/native"},
    };
    for (const Step& step : steps) {
        ServerProcess& process = launch(step.command, step.log, server_environment());
        if (step.socket.empty()) continue;
        if (!poll_until([&] { return !process.running() || accepts_connections(step.socket); },
                        START_TIMEOUT) ||
            !process.running()) {
            failure = step.command.front() + " did not start here:\n" + log_tail(step.log);
            return false;
        }
    }
    // The session manager links the streams and the null sink appears once it has looked
    // around; until then nothing would play.
    if (!sink_listed("auto_null", START_TIMEOUT)) {
        failure = "PipeWire came up without its null sink:\n" + log_tail("wireplumber.log");
        return false;
    }
    return start_recording("auto_null", failure);
}

bool SoundServer::start_recording(const std::string& sink, std::string& failure) {
    const std::string rate = "--rate=" + std::to_string(RECORDING_RATE);
    // Silence keeps the sink running, as on a desktop where something else plays: the monitor
    // records the program's stream from the moment it starts. Player and recorder keep their
    // default buffers of about two seconds, as a desktop's would: whenever the program has no
    // stream, the sink then renders that far ahead, and that is what a stream set up anew meets.
    launch({"pacat", "--playback", "--device=" + sink, "--raw", "--format=s16le", rate,
            "--channels=1"},
           "pacat.log", client_environment(), "/dev/zero");
    recorder_ = &launch({"parec", "--device=" + sink + ".monitor", "--file-format=wav",
                         "--format=s16le", rate, "--channels=1", recording_path_.string()},
                        "parec.log", client_environment());
    if (!poll_until(
            [&] {
                return !recorder_->running() || size_of(recording_path_) >= RECORDED_BEFORE_READY;
            },
            START_TIMEOUT) ||
        !recorder_->running()) {
        failure = "the monitor of " + sink + " recorded nothing:\n" + log_tail("parec.log") +
                  log_tail("pacat.log");
        return false;
    }
    return true;
}

void SoundServer::stop_recording() {
    // parec writes the WAV header's sizes when it ends on SIGINT.
    if (recorder_ != nullptr) recorder_->stop(SIGINT);
}

} // namespace morvex::e2e
