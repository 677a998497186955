// The back-end interface of the configuration store: values read and
// written by name inside a current topic, whole topics as lines, topic
// navigation, enumeration, deletion and topic handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/string.h"
#include "profiling/topic.h"

namespace mvb {

using TextList = std::vector<String>;

// Scopes of SetScope.
enum ProfilingScope : std::uint32_t { ScopeMachine = 2, ScopeUser = 3 };

class ProfilingImpl {
public:
    ProfilingImpl();
    ProfilingImpl(const ProfilingImpl&) = delete;
    ProfilingImpl& operator=(const ProfilingImpl&) = delete;
    // Deletes every topic handle the back-end created.
    virtual ~ProfilingImpl();

    virtual bool Flush() = 0;
    virtual void ReadString(const String& name, String& out) = 0;
    virtual void WriteString(const String& name, const String& value) = 0;
    virtual void WriteTopicLines(const TextList& lines) = 0;
    virtual void WriteTopicText(const String& text, char separator) = 0;
    virtual void ReadTopicLines(TextList& out) = 0;
    virtual void ReadTopicText(String& out, char separator) = 0;
    // The two-argument form with a line feed as separator.
    virtual void ReadTopicText(String& out);
    virtual std::uint32_t ReadUInt(const String& name) = 0;
    virtual std::uint64_t ReadUInt64(const String& name) = 0;
    virtual std::int32_t ReadInt(const String& name) = 0;
    virtual void WriteInt(const String& name, std::int32_t value) = 0;
    virtual void WriteUInt64(const String& name, std::uint64_t value) = 0;
    virtual void WriteUInt(const String& name, std::uint32_t value) = 0;
    virtual void ReadIntArray(const String& name, std::vector<std::int32_t>& values) = 0;
    virtual void ReadUIntArray(const String& name, std::vector<std::uint32_t>& values) = 0;
    virtual void WriteIntArray(const String& name, const std::vector<std::int32_t>& values) = 0;
    virtual void WriteUIntArray(const String& name, const std::vector<std::uint32_t>& values) = 0;
    // Bytes as hexadecimal text, two digits per byte.
    virtual void WriteBinary(const String& name, const void* bytes, std::size_t count);
    // Decodes up to size bytes; length receives the number of bytes the
    // value holds, also when size stopped the decoding. Bad digits throw
    // 1142 (bytes before them may have been stored).
    virtual void ReadBinary(const String& name, void* buffer, std::size_t size,
                            std::size_t* length = nullptr);
    virtual bool IsWritable() = 0;
    virtual bool ValueExists(const String& name) = 0;
    virtual bool TopicExists() = 0;
    virtual void EnumTopics(TextList& out) = 0;
    // Calls EnumTopics.
    virtual void EnumRootTopics(TextList& out);
    virtual void EnumValues(TextList& out) = 0;
    virtual void SetTopic(const String& name) = 0;
    virtual void EnterSubTopic(const String& name) = 0;
    virtual void LeaveSubTopic() = 0;
    virtual void SetScope(std::uint32_t scope) = 0;
    virtual void SetApplication(const String& name) = 0;
    virtual void SetProduct(const String& name) = 0;
    virtual void DeleteTopic() = 0;
    virtual void DeleteValue(const String& name) = 0;
    virtual String CurrentTopic() = 0;
    // fileName becomes the full path of path.
    virtual void SetFileName(const String& path);
    // The version level text: major "." minor, each at least two digits.
    virtual void SetVersion(std::int32_t major, std::int32_t minor);
    virtual bool ImportText(const void* bytes, std::size_t count) = 0;
    virtual void GetText(String& out) = 0;
    // Topic handles, owned by the back-end.
    virtual Topic* OpenRootTopic(const String& name) = 0;
    virtual Topic* OpenTopic(const String& name) = 0;

    const String& FileName() const { return fileName; }
    const String& Version() const { return version; }
    void SetVersionText(const String& text) { version = text; }
    const String& SavedVersion() const { return savedVersion; }
    const String& Company() const { return company; }
    TopicCipher* Cipher() const { return cipher; }
    // The owner installs the transformation for secure values; the store
    // does not own it.
    void SetCipher(TopicCipher* c) { cipher = c; }

protected:
    // Takes ownership of a new topic handle and returns it.
    Topic* AddTopic(std::unique_ptr<Topic> topic);

    String fileName;
    String version;
    String savedVersion;
    String company;
    std::vector<std::unique_ptr<Topic>> topics;
    TopicCipher* cipher;
};

}  // namespace mvb
