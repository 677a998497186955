#include "profiling/topic.h"

#include "profiling/base_link.h"

namespace mvb {

namespace {
const char SecureSuffix[] = "Secure";
const std::size_t SecureMinLength = 8;
}  // namespace

TopicCipher& Topic::RequireCipher(const std::string& name) const {
    if (!cipher) ThrowNoCipher(name);
    return *cipher;
}

void Topic::ReadStringArray(const std::string& name, std::vector<std::string>& out) {
    out.clear();
    for (unsigned i = 1;; ++i) {
        std::string itemName = name + std::to_string(i);
        if (!ValueExists(itemName)) break;
        std::string item;
        ReadString(itemName, item);
        out.push_back(item);
    }
}

void Topic::Exchange(const std::string& name, std::string& value) {
    if (ValueExists(name))
        ReadString(name, value);
    else
        WriteString(name, value);
}

void Topic::ExchangeSecure(const std::string& name, std::string& value) {
    RequireCipher(name);
    if (ValueExists(name + SecureSuffix))
        ReadSecure(name, value);
    else
        WriteSecure(name, value);
}

void Topic::ReadSecure(const std::string& name, std::string& out) {
    TopicCipher& c = RequireCipher(name);
    ReadString(name + SecureSuffix, out);
    c.Decode(name, out);
    // The padding added by WriteSecure is not part of the value.
    while (!out.empty() && out.back() == '\0') out.pop_back();
}

void Topic::WriteSecure(const std::string& name, const std::string& value) {
    TopicCipher& c = RequireCipher(name);
    std::string copy = value;
    if (copy.size() < SecureMinLength) copy.resize(SecureMinLength, '\0');
    c.Encode(name, copy);
    WriteString(name + SecureSuffix, copy);
}

}  // namespace mvb
