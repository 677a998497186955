// Starts copies of a second program of the tests (store_worker and the
// like) side by side and waits for them all.
#pragma once

#include <string>
#include <vector>

namespace mvb_test {

// Runs the program of that name (beside the test program, ".exe" added on
// Windows) once per argument list, all at once; gives each one's exit
// status (-1 when it could not be started or did not end normally).
std::vector<int> RunPrograms(const std::string& name, const std::vector<std::vector<std::string>>& arguments);

// RunPrograms of store_worker.
inline std::vector<int> RunWorkers(const std::vector<std::vector<std::string>>& arguments) {
    return RunPrograms("store_worker", arguments);
}

}  // namespace mvb_test
