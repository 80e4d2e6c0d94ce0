// Runs the content server of tools/packserver on a free loopback port for the
// life of the object, with a certificate made for it, and points the
// downloader's CA file at that certificate. Needs VELMORA_PYTHON3,
// VELMORA_PACK_SERVER_SCRIPT, VELMORA_OPENSSL and VELMORA_SERVER_DIR.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ScopedEnv.h"

extern char** environ;

namespace testsupport {

// Runs a program with its arguments (no shell); its exit status, -1 when it could not start.
inline int RunProgram(const std::vector<std::string>& args, pid_t* started = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    if (started) {
        *started = pid;
        return 0;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PackServer {
public:
    explicit PackServer(std::filesystem::path root = VELMORA_SERVER_DIR) {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("velmora-packserver-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        const std::string cert = (dir_ / "cert.pem").string(), key = (dir_ / "key.pem").string();
        if (RunProgram({VELMORA_OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1"}) != 0)
            throw std::runtime_error("openssl could not make the server's certificate");
        const std::filesystem::path portFile = dir_ / "ports";
        if (RunProgram({VELMORA_PYTHON3, VELMORA_PACK_SERVER_SCRIPT, "--root", root.string(), "--cert", cert, "--key",
                        key, "--port-file", portFile.string(), "--exit-with-parent"},
                       &pid_) != 0)
            throw std::runtime_error("the pack server did not start");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(std::ifstream(portFile) >> port_ >> httpPort_)) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                throw std::runtime_error("the pack server ended at start");
            }
            if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the pack server did not listen");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ca_.Set(cert);
        UseMode("");
    }
    ~PackServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    PackServer(const PackServer&) = delete;
    PackServer& operator=(const PackServer&) = delete;

    // "https://127.0.0.1:<port>/" followed by the mode words ("short/", "status/500/").
    std::string Base(const std::string& mode = "") const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/" + mode;
    }
    // Points the downloader at the server, answering in the given mode.
    void UseMode(const std::string& mode) const { server_.Set(Base(mode)); }
    int Port() const { return port_; }
    int HttpPort() const { return httpPort_; }

private:
    std::filesystem::path dir_;
    pid_t pid_ = 0;
    int port_ = 0, httpPort_ = 0;
    ScopedEnv ca_{"VELMORA_PACK_CA_FILE"}, server_{"VELMORA_PACK_SERVER"};
    // The loopback server is reached directly, whatever proxy the environment names.
    ScopedEnv noProxy_{"NO_PROXY", "127.0.0.1"}, noProxyLower_{"no_proxy", "127.0.0.1"};
};

}  // namespace testsupport
