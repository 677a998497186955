/*
 * Builds numbered string lists, read-or-store exchanges and secure values on the virtual
 * ValueExists, ReadString and WriteString, so a back-end gets them by supplying those. The secure
 * calls fetch the cipher first and so throw before the store is touched when there is none.
 */
#include "profiling/topic.h"

#include "profiling/store_failures.h"

namespace mvb {

namespace {
const char SecureSuffix[] = "Secure";
const std::size_t SecureMinLength = 8;
}  // namespace

TopicCipher& Topic::RequireCipher(const String& name) const {
    if (!cipher) ThrowNoCipher(name);
    return *cipher;
}

void Topic::ReadStringArray(const String& name, std::vector<String>& out) {
    out.clear();
    for (unsigned i = 1;; ++i) {
        // Numbering starts at 1 and ends at the first gap: with a1, a2 and a4 stored, a4 is not
        // read.
        String itemName = name + std::to_string(i);
        if (!ValueExists(itemName)) break;
        String item;
        ReadString(itemName, item);
        out.push_back(item);
    }
}

void Topic::Exchange(const String& name, String& value) {
    if (ValueExists(name))
        ReadString(name, value);
    else
        WriteString(name, value);
}

void Topic::ExchangeSecure(const String& name, String& value) {
    RequireCipher(name);
    if (ValueExists(name + SecureSuffix))
        ReadSecure(name, value);
    else
        WriteSecure(name, value);
}

void Topic::ReadSecure(const String& name, String& out) {
    TopicCipher& c = RequireCipher(name);
    ReadString(name + SecureSuffix, out);
    c.Decode(name, out);
    // The padding added by WriteSecure is not part of the value.
    while (!out.empty() && out.back() == '\0') out.pop_back();
}

void Topic::WriteSecure(const String& name, const String& value) {
    TopicCipher& c = RequireCipher(name);
    String copy = value;
    // A 3-character value gets 5 NULs before encoding; working on the copy leaves the caller's
    // string as it was.
    if (copy.size() < SecureMinLength) copy.resize(SecureMinLength, '\0');
    c.Encode(name, copy);
    WriteString(name + SecureSuffix, copy);
}

}  // namespace mvb
