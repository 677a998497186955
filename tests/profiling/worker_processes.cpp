#include "worker_processes.h"

#include "base/os/path.h"

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
// POSIX leaves the declaration of environ to the program.
extern char** environ;
#endif

namespace mvb_test {

namespace {

std::string ProgramPath(const std::string& name) {
    std::string self = mvb::os::ProcessFilePath().c_str();
    const auto slash = self.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "." : self.substr(0, slash);
#ifdef _WIN32
    return folder + "\\" + name + ".exe";
#else
    return folder + "/" + name;
#endif
}

}  // namespace

std::vector<int> RunPrograms(const std::string& name, const std::vector<std::vector<std::string>>& arguments) {
    const std::string program = ProgramPath(name);
    std::vector<std::intptr_t> running;
    for (const auto& args : arguments) {
        std::vector<std::string> quoted{program};
        quoted.insert(quoted.end(), args.begin(), args.end());
        std::vector<char*> argv;
#ifdef _WIN32
        // The C runtime joins the arguments into one command line.
        for (std::string& a : quoted) a = "\"" + a + "\"";
#endif
        for (std::string& a : quoted) argv.push_back(&a[0]);
        argv.push_back(nullptr);
#ifdef _WIN32
        running.push_back(_spawnv(_P_NOWAIT, program.c_str(), argv.data()));
#else
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
        running.push_back(pid);
#endif
    }
    std::vector<int> status;
    for (std::intptr_t process : running) {
        if (process == -1) {
            status.push_back(-1);
            continue;
        }
#ifdef _WIN32
        int code = -1;
        status.push_back(_cwait(&code, process, 0) == -1 ? -1 : code);
#else
        int code = 0;
        const bool ended = waitpid(static_cast<pid_t>(process), &code, 0) > 0 && WIFEXITED(code);
        status.push_back(ended ? WEXITSTATUS(code) : -1);
#endif
    }
    return status;
}

}  // namespace mvb_test
