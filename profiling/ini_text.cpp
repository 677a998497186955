#include "profiling/ini_text.h"

namespace mvb {

String TrimBlanksTabs(const String& text) {
    std::size_t b = text.find_first_not_of(" \t");
    if (b == String::npos) return String();
    std::size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

String TrimEndBlanks(const String& text) {
    std::size_t e = text.find_last_not_of(' ');
    return e == String::npos ? String() : text.substr(0, e + 1);
}

String StoredValue(const String& raw) {
    if (raw.size() < 2) return String();
    std::size_t b = raw.find_first_not_of(' ', 1);
    return b == String::npos ? String() : raw.substr(b);
}

bool HasStoredValue(const String& raw) {
    return raw.size() >= 2 && raw.find_first_not_of(' ', 1) != String::npos;
}

}  // namespace mvb
