// Topic handles: one topic of a store, used independently of the store's
// current topic, and the transformation that secure values pass through.
#pragma once

#include <cstdint>
#include <vector>

#include "base/string.h"

namespace mvb {

// Transforms secure values before they are stored and back after reading.
// The store owns no implementation; its owner installs one.
class TopicCipher {
public:
    virtual ~TopicCipher() = default;
    // name: the plain value name; text is transformed in place.
    virtual void Encode(const String& name, String& text) = 0;
    virtual void Decode(const String& name, String& text) = 0;
};

class Topic {
public:
    explicit Topic(TopicCipher* cipher = nullptr) : cipher(cipher) {}
    Topic(const Topic&) = delete;
    Topic& operator=(const Topic&) = delete;
    virtual ~Topic() = default;

    // A missing value leaves text as it was: the caller's text is the default.
    virtual void ReadString(const String& name, String& text) = 0;
    virtual void WriteString(const String& name, const String& value) = 0;
    virtual void WriteUInt(const String& name, std::uint32_t value) = 0;
    virtual std::uint32_t ReadUInt(const String& name) = 0;
    virtual void WriteUIntArray(const String& name, const std::vector<std::uint32_t>& values) = 0;
    virtual void ReadUIntArray(const String& name, std::vector<std::uint32_t>& values) = 0;
    virtual void DeleteValue(const String& name) = 0;
    virtual void DeleteSubTopic(const String& name) = 0;
    virtual bool ValueExists(const String& name) = 0;
    virtual void EnumValues(std::vector<String>& out) = 0;
    virtual bool SubTopicExists(const String& name) = 0;
    virtual Topic* OpenSubTopic(const String& name) = 0;

    // The values name1, name2, ... up to the first missing number.
    virtual void ReadStringArray(const String& name, std::vector<String>& out);
    // Reads the stored value into value, or stores value when there is none.
    virtual void Exchange(const String& name, String& value);
    virtual void ExchangeSecure(const String& name, String& value);
    // Secure values live under name + "Secure", padded with NUL characters
    // to 8 characters and transformed by cipher. Without a cipher these
    // throw and neither read nor store anything.
    virtual void ReadSecure(const String& name, String& out);
    virtual void WriteSecure(const String& name, const String& value);

    TopicCipher* Cipher() const { return cipher; }

protected:
    TopicCipher* cipher;

private:
    TopicCipher& RequireCipher(const String& name) const;
};

}  // namespace mvb
