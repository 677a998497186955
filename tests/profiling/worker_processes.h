// Starts copies of the store_worker program side by side and waits for
// them all.
#pragma once

#include <string>
#include <vector>

namespace mvb_test {

// Runs store_worker (beside the test program) once per argument list, all
// at once; gives each one's exit status (-1 when it could not be started or
// did not end normally).
std::vector<int> RunWorkers(const std::vector<std::vector<std::string>>& arguments);

}  // namespace mvb_test
