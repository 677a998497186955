#include "profiling_fixture.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace mvb_test {

TempFolder::TempFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string("mvb_profiling_") + info->test_suite_name() + "_" + info->name();
    for (char& c : leaf)
        if (c == '/') c = '_';
    // The process number keeps runs of the same test in several builds at
    // once apart.
    leaf += "_" + std::to_string(getpid());
    dir = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace mvb_test
