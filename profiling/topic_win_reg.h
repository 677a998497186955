// The registry topic: one registry key and the rules by which texts,
// numbers and lists become registry values (the registry back-end applies
// the same rules to its own current key).
//
//   text                    REG_SZ with its NUL (a REG_DWORD value stays one)
//   32-bit number           REG_DWORD
//   64-bit number           REG_QWORD
//   list of 32-bit numbers  REG_BINARY, 4 bytes per element, little-endian
#pragma once

#include <memory>
#include <vector>

#include "base/os/registry.h"
#include "profiling/topic.h"

namespace mvb {

class TopicWinReg : public Topic {
public:
    // A borrowed key belongs to someone else and is not closed here.
    TopicWinReg(TopicCipher* cipher, os::RegistryKey key, std::uint32_t viewFlags, bool borrowedKey, const String& name);
    ~TopicWinReg() override;

    // A missing value throws 1147; another type or failure 1146.
    void ReadString(const String& name, String& text) override;
    void WriteString(const String& name, const String& value) override;
    void WriteUInt(const String& name, std::uint32_t value) override;
    // A missing value, another type or a failure throws 1146.
    std::uint32_t ReadUInt(const String& name) override;
    void WriteUIntArray(const String& name, const std::vector<std::uint32_t>& values) override;
    // A missing value is replaced by the caller's list, which is written
    // when it is not empty; another type throws code 0.
    void ReadUIntArray(const String& name, std::vector<std::uint32_t>& values) override;
    void DeleteValue(const String& name) override;
    void DeleteSubTopic(const String& name) override;
    bool ValueExists(const String& name) override;
    void EnumValues(std::vector<String>& out) override;
    bool SubTopicExists(const String& name) override;
    // Opens (creates if need be) the subkey below this topic's key; the new
    // topic belongs to this one and lives as long as it.
    Topic* OpenSubTopic(const String& name) override;

    // The rules for values of other forms, used by the registry back-end.
    void WriteUInt64(const String& name, std::uint64_t value);
    std::uint64_t ReadUInt64(const String& name);
    // Like ReadUIntArray, except that any failure other than a missing
    // value throws code 0.
    void ReadIntArray(const String& name, std::vector<std::int32_t>& values);
    void WriteIntArray(const String& name, const std::vector<std::int32_t>& values);
    // The names of the subkeys; an error other than the end of the list
    // throws that error number.
    void EnumSubTopics(std::vector<String>& out);

    os::RegistryKey Key() const { return key; }
    const String& Name() const { return name; }

    // Creates the subkey `name` of parent with the class "SubKey" and
    // read-write access, or else with read access; writable tells which.
    static os::RegistryKey CreateTopicKey(os::RegistryKey parent, const String& name, std::uint32_t viewFlags,
                                          bool* writable = nullptr);

private:
    // The value's type and data; the query is repeated with the size the
    // registry asks for. Returns the registry's result.
    long Query(const String& name, std::uint32_t& type, std::vector<unsigned char>& data, std::size_t first);
    void WriteBinaryList(const String& name, const std::uint32_t* values, std::size_t count);

    os::RegistryKey key;
    std::uint32_t viewFlags;
    bool borrowedKey;
    String name;
    std::vector<std::unique_ptr<Topic>> subTopics;
};

}  // namespace mvb
