#include "profiling/ini_text.h"

namespace mvb {

std::string TrimBlanksTabs(const std::string& text) {
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    std::size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

std::string TrimEndBlanks(const std::string& text) {
    std::size_t e = text.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : text.substr(0, e + 1);
}

std::string StoredValue(const std::string& raw) {
    if (raw.size() < 2) return std::string();
    std::size_t b = raw.find_first_not_of(' ', 1);
    return b == std::string::npos ? std::string() : raw.substr(b);
}

bool HasStoredValue(const std::string& raw) {
    return raw.size() >= 2 && raw.find_first_not_of(' ', 1) != std::string::npos;
}

}  // namespace mvb
