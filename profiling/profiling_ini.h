// The INI file back-end: the whole file held in memory as an ordered model,
// read with the store's own parser and written back on Flush.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/exception.h"
#include "base/string.h"
#include "profiling/ini_changes.h"
#include "profiling/ini_model.h"
#include "profiling/profiling_impl.h"
#include "profiling/value_map.h"

namespace mvb {

// The topic used when none is selected ("General") and the separator that
// joins a topic and its sub-topic into one section name (a backslash).
String& DefaultTopic();
String& SubTopicSeparator();

// Section names compare without regard to case: both are mapped with the
// ANSI upper-case mapping and compared byte by byte.
struct SectionNameHash {
    std::size_t operator()(std::string_view name) const;
};
struct SectionNameEqual {
    bool operator()(std::string_view a, std::string_view b) const;
};

class TopicIni;

class ProfilingIni : public ProfilingImpl {
public:
    // Value name → raw text: the text from the line's first "=" (included)
    // to its end, empty for a line without "=".
    using ValueMap = mvb::ValueMap;
    // The maps of sections are keyed by the name without regard to case;
    // the order of the file is the order of sectionOrder.
    using SectionMap = std::unordered_map<String, ValueMap, SectionNameHash, SectionNameEqual>;
    using OrderMap = std::unordered_map<String, TextList, SectionNameHash, SectionNameEqual>;

    ProfilingIni();
    // Does not flush: changes not flushed are lost.
    ~ProfilingIni() override;

    // Model and file text.
    void Load();
    String Serialize() const;
    static String DecodeText(const void* bytes, std::size_t count);
    // The encodings a file is read in, and written back in.
    using FileEncoding = IniEncoding;
    // UTF-8 or UTF-16 by its mark; without a mark UTF-16 when statistics of
    // the whole text say so (zero bytes, line ends; profiling_ini.cpp);
    // otherwise ANSI.
    static FileEncoding EncodingOf(const void* bytes, std::size_t count);
    // The bytes of ANSI text in an encoding, with its mark if it has one.
    static String EncodeText(const String& text, FileEncoding encoding);
    // The encoding of the file as it was last read (ANSI for a new file).
    FileEncoding Encoding() const { return fileEncoding; }
    // The decoded text of the file. For a file in UTF-8 or UTF-16 the file's
    // bytes are kept until the next Parse, which gives them to the model, so
    // that Flush writes what was not changed as the bytes it was read from.
    virtual bool ReadFileText(String& out);
    // Writes ANSI text to the file in the file's encoding.
    virtual bool WriteFileText(const String& text);
    // The text of a file's bytes as the model holds it, and their encoding.
    // The bytes of an encoded file stay in bytes (a model keeps them, to
    // write what was not changed as it was read); those of an ANSI file
    // become the text.
    static String FileText(String& bytes, FileEncoding& encoding);
    // What a model is written as, in the encoding of its file.
    static String ModelBytes(const IniModel& model, FileEncoding encoding);

    // Writes the changes when there are any, under the file's exclusive
    // lock from the read to the new file in place. When the file is as this
    // store read it (or gone), the model is written; when another writer
    // changed it meanwhile, this store's changes (values written and
    // deleted, topics deleted, whole topics written) are applied onto what
    // the file holds now, the result is written and becomes the model.
    bool Flush() override;
    void SetFileName(const String& path) override;
    void GetText(String& out) override;
    bool ImportText(const void* bytes, std::size_t count) override;

    // Values of the current topic.
    void ReadString(const String& name, String& out) override;
    void WriteString(const String& name, const String& value) override;
    bool ValueExists(const String& name) override;
    void DeleteValue(const String& name) override;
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

    // Whole topics.
    void WriteTopicLines(const TextList& lines) override;
    void WriteTopicText(const String& text, char separator) override;
    void ReadTopicLines(TextList& out) override;
    using ProfilingImpl::ReadTopicText;
    void ReadTopicText(String& out, char separator) override;

    // Navigation, enumeration, deletion.
    void SetTopic(const String& name) override;
    void EnterSubTopic(const String& name) override;
    void LeaveSubTopic() override;
    String CurrentTopic() override;
    bool TopicExists() override;
    bool IsWritable() override;
    void SetScope(std::uint32_t scope) override;
    void SetApplication(const String& name) override;
    void SetProduct(const String& name) override;
    void EnumTopics(TextList& out) override;
    void EnumRootTopics(TextList& out) override;
    void EnumValues(TextList& out) override;
    void DeleteTopic() override;

    Topic* OpenRootTopic(const String& name) override;
    Topic* OpenTopic(const String& name) override;

    // The model, for inspection: copies of its texts (the model itself keeps
    // them in an IniModel). Each list is made alone, on the first call after
    // a change of what it shows, from the model's tables; a reference stays
    // valid until the next call of the same function after such a change.
    const SectionMap& Sections() const;
    const TextList& SectionOrder() const;
    const OrderMap& ValueOrder() const;
    std::size_t SectionCount() const { return model.SectionCount(); }
    bool Modified() const { return modified; }
    // The texts the inspection copies hold (section names, value names, raw
    // texts and order lines, each one text): what they cost beside the
    // model. For tests.
    std::size_t InspectionTexts() const;

protected:
    // DecodeText for ImportText: running out of memory is exception 1014.
    static String DecodeImport(const void* bytes, std::size_t count);
    // Replaces the file's contents with bytes (WriteFileText without the
    // encoding).
    bool WriteFileBytes(const String& bytes);
    // The bytes of a text in an encoding as they are written: with the mark
    // when UTF-16 without one would not read as UTF-16 again.
    static String FileBytes(String bytes, FileEncoding encoding);
    // Selects DefaultTopic when no topic is selected.
    void EnsureTopic();
    // Stores a value in the current topic as WriteString does; raw is the
    // stored text.
    void StoreRaw(const String& name, const String& raw);
    // Ensures a topic and refuses (before anything is stored) lines of a
    // whole topic that would not be read back as lines of it.
    void CheckTopicLines(const TextList& names, const TextList& values);
    // Makes the file that ReadFileText found missing, empty, and never
    // touches a file of that name that appeared since: false when there is
    // one by now (ReadFileText then reads it).
    virtual bool CreateMissingFile();
    // Writes the changed model for Flush: onto the file as it is now (see
    // Flush), or with WriteFileText when there is no file name.
    virtual void WriteModel();

    bool modified;
    // Whether the topic had a section when it was selected.
    bool topicRegistered;
    // The failure of the last read of an existing file; while it is set,
    // Flush throws it instead of writing over that file.
    std::shared_ptr<const FileException> unreadFile;
    String topic;
    IniModel model;
    // Whether the model holds a section, as the file writing asks it.
    struct SectionPresence {
        const IniModel& model;
        bool empty() const { return model.SectionCount() == 0; }
    };
    SectionPresence sections{model};
    FileEncoding fileEncoding = FileEncoding::Ansi;
    // What this store changed since it read the file.
    IniChanges changes;
    // The size and hash of the file's bytes as this store last read or
    // wrote them; a Flush that finds other bytes merges.
    struct FileStamp {
        std::size_t size = 0;
        std::size_t hash = 0;
        bool operator==(const FileStamp& other) const { return size == other.size && hash == other.hash; }
    };
    static FileStamp StampOf(const String& bytes);
    FileStamp readStamp = StampOf(String());
    // The bytes of an encoded file, from ReadFileText to the next Parse.
    String readBytes;

private:
    friend class TopicIni;

    // Builds the model from the text of a file (into an empty model); the
    // text becomes the model's store, with the bytes the last ReadFileText
    // kept of an encoded file.
    void Parse(String text);
    // The section of the current topic, or IniModel::None.
    std::size_t TopicSection() const;
    void SubTopicsOf(const String& parent, TextList& out) const;
    TopicIni* CreateTopic(const String& name);
    // Points every topic handle at the current entry of its section, or at
    // none when the section is gone.
    void RebindTopics();
    // The section of a topic handle, created when missing.
    void RestoreSection(TopicIni& t);

    // The section of topic as of the model's layout topicLayout.
    mutable std::size_t topicSection = IniModel::None;
    mutable std::uint64_t topicLayout = static_cast<std::uint64_t>(-1);
    // The inspection copies, each as of the model's state it was made from:
    // the section names as of a layout (they change only when sections are
    // added or removed), the other two as of a version.
    mutable SectionMap sectionsView;
    mutable TextList sectionOrderView;
    mutable OrderMap valueOrderView;
    mutable std::uint64_t sectionsViewVersion = static_cast<std::uint64_t>(-1);
    mutable std::uint64_t sectionOrderViewLayout = static_cast<std::uint64_t>(-1);
    mutable std::uint64_t valueOrderViewVersion = static_cast<std::uint64_t>(-1);
};

}  // namespace mvb
