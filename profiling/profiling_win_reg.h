// The registry back-end: topics are keys and values registry values below
// the product key
//
//   root\SOFTWARE\<company>\<product>\<application>\<version>
//
// of the user's or the machine's root. Empty product, application or
// version levels add nothing to the path.
#pragma once

#include "base/os/registry.h"
#include "profiling/profiling_impl.h"
#include "profiling/topic_win_reg.h"

namespace mvb {

class ProfilingWinReg : public ProfilingImpl {
public:
    // viewFlags: 0, or the 32-bit view flag added to every access mask.
    explicit ProfilingWinReg(std::uint32_t viewFlags = 0);
    ~ProfilingWinReg() override;

    bool Flush() override;
    void ReadString(const String& name, String& out) override;
    void WriteString(const String& name, const String& value) override;
    // The whole-topic operations do nothing; outputs stay as they are.
    void WriteTopicLines(const TextList& lines) override;
    void WriteTopicText(const String& text, char separator) override;
    void ReadTopicLines(TextList& out) override;
    using ProfilingImpl::ReadTopicText;
    void ReadTopicText(String& out, char separator) override;
    std::uint32_t ReadUInt(const String& name) override;
    std::uint64_t ReadUInt64(const String& name) override;
    std::int32_t ReadInt(const String& name) override;
    void WriteInt(const String& name, std::int32_t value) override;
    void WriteUInt64(const String& name, std::uint64_t value) override;
    void WriteUInt(const String& name, std::uint32_t value) override;
    void ReadIntArray(const String& name, std::vector<std::int32_t>& values) override;
    void ReadUIntArray(const String& name, std::vector<std::uint32_t>& values) override;
    void WriteIntArray(const String& name, const std::vector<std::int32_t>& values) override;
    void WriteUIntArray(const String& name, const std::vector<std::uint32_t>& values) override;
    bool IsWritable() override;
    bool ValueExists(const String& name) override;
    bool TopicExists() override;
    void EnumTopics(TextList& out) override;
    void EnumValues(TextList& out) override;
    void SetTopic(const String& name) override;
    void EnterSubTopic(const String& name) override;
    void LeaveSubTopic() override;
    // 2 machine, 3 user: closes the keys of the old root and forgets the
    // topic path.
    void SetScope(std::uint32_t scope) override;
    void SetApplication(const String& name) override;
    void SetProduct(const String& name) override;
    // Deletes the current topic with its values and sub-topics; its parent
    // becomes current. A sub-topic that cannot be opened stops the deletion
    // with 1146; the topic then stays current, and what was deleted up to
    // there stays deleted.
    void DeleteTopic() override;
    void DeleteValue(const String& name) override;
    String CurrentTopic() override;
    bool ImportText(const void* bytes, std::size_t count) override;
    void GetText(String& out) override;
    Topic* OpenRootTopic(const String& name) override;
    Topic* OpenTopic(const String& name) override;

    bool IsMachineScope() const { return machine; }
    std::uint32_t ViewFlags() const { return viewFlags; }

private:
    // The product key, opened on first need and kept; none when it cannot
    // be opened.
    os::RegistryKey ProductKey();
    // The topic key; else, while no topic failed to open, the product key.
    os::RegistryKey CurrentKey();
    // The value rules of the registry topic on the current key.
    TopicWinReg Values();
    void CloseTopicKey();
    // Deletes the values and the subkeys of `key`, working below it only.
    void DeleteContents(os::RegistryKey key);

    bool writable = false;
    os::RegistryKey topicKey = nullptr;
    // The last SetTopic or EnterSubTopic could not open its key: until a
    // topic opens again there is no current key (writes do nothing, reads
    // throw), rather than the product key.
    bool topicLost = false;
    os::RegistryKey baseKey = nullptr;
    bool machine = false;
    String application;
    String product;
    TextList topicPath;
    std::uint32_t viewFlags;
};

}  // namespace mvb
