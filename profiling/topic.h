// Topic handles: one topic of a store, used independently of the store's
// current topic, and the transformation that secure values pass through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mvb {

// Transforms secure values before they are stored and back after reading.
// The store owns no implementation; its owner installs one.
class TopicCipher {
public:
    virtual ~TopicCipher() = default;
    // name: the plain value name; text is transformed in place.
    virtual void Encode(const std::string& name, std::string& text) = 0;
    virtual void Decode(const std::string& name, std::string& text) = 0;
};

class Topic {
public:
    explicit Topic(TopicCipher* cipher = nullptr) : cipher(cipher) {}
    Topic(const Topic&) = delete;
    Topic& operator=(const Topic&) = delete;
    virtual ~Topic() = default;

    // A missing value leaves text as it was: the caller's text is the default.
    virtual void ReadString(const std::string& name, std::string& text) = 0;
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
    virtual void WriteUInt(const std::string& name, std::uint32_t value) = 0;
    virtual std::uint32_t ReadUInt(const std::string& name) = 0;
    virtual void WriteUIntArray(const std::string& name, const std::vector<std::uint32_t>& values) = 0;
    virtual void ReadUIntArray(const std::string& name, std::vector<std::uint32_t>& values) = 0;
    virtual void DeleteValue(const std::string& name) = 0;
    virtual void DeleteSubTopic(const std::string& name) = 0;
    virtual bool ValueExists(const std::string& name) = 0;
    virtual void EnumValues(std::vector<std::string>& out) = 0;
    virtual bool SubTopicExists(const std::string& name) = 0;
    virtual Topic* OpenSubTopic(const std::string& name) = 0;

    // The values name1, name2, ... up to the first missing number.
    virtual void ReadStringArray(const std::string& name, std::vector<std::string>& out);
    // Reads the stored value into value, or stores value when there is none.
    virtual void Exchange(const std::string& name, std::string& value);
    virtual void ExchangeSecure(const std::string& name, std::string& value);
    // Secure values live under name + "Secure", padded with NUL characters
    // to 8 characters and transformed by cipher. Without a cipher these
    // throw and neither read nor store anything.
    virtual void ReadSecure(const std::string& name, std::string& out);
    virtual void WriteSecure(const std::string& name, const std::string& value);

    TopicCipher* Cipher() const { return cipher; }

protected:
    TopicCipher* cipher;

private:
    TopicCipher& RequireCipher(const std::string& name) const;
};

}  // namespace mvb
