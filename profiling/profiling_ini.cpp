// The INI back-end's model and its file text: parsing, writing, encodings
// and file access.
#include "profiling/profiling_ini.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "base/exception.h"

#include "base/file.h"
#include "base/file_text.h"
#include "base/os/file.h"
#include "base/os/system.h"
#include "base/path.h"
#include "base/utf16_guess.h"
#include "base/utf8.h"
#include "profiling/store_failures.h"
#include "profiling/topic_ini.h"

namespace mvb {

namespace {

const std::size_t MaxFileBytes = 1073741824;  // 1 GiB

// How often a Load tries again when a missing file appears and goes again
// between its read and its making the file.
const int MissingFileTries = 8;

constexpr std::uint32_t kErrorFileExists = 80;
constexpr std::uint32_t kErrorAlreadyExists = 183;

}  // namespace

String& DefaultTopic() {
    static String text("General");
    return text;
}

String& SubTopicSeparator() {
    static String text("\\");
    return text;
}

// The upper-case table is made on first use, not during static
// initialisation (on Windows the mapping is a user32 call, which does not
// belong in a DLL's start-up).
std::size_t SectionNameHash::operator()(std::string_view name) const {
    const unsigned char* upper = AnsiUpperTable();
    // FNV-1a over the upper-case bytes.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        h ^= upper[static_cast<unsigned char>(c)];
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

bool SectionNameEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    const unsigned char* upper = AnsiUpperTable();
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a.data());
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b.data());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (x[i] != y[i] && upper[x[i]] != upper[y[i]]) return false;
    return true;
}

ProfilingIni::ProfilingIni() : modified(false), topicRegistered(false) {}

ProfilingIni::~ProfilingIni() = default;

void ProfilingIni::Load() {
    fileEncoding = FileEncoding::Ansi;
    model.Clear();
    changes.Clear();
    String().swap(readBytes);
    try {
        String text;
        if (ReadFileText(text)) Parse(std::move(text));
    } catch (const std::bad_alloc&) {
        // The store reports its failures as its own exceptions; the part of
        // the model built so far is dropped with the text.
        model.Clear();
        String().swap(readBytes);
        modified = false;
        RebindTopics();
        throw Exception(1014);
    }
    modified = false;
    RebindTopics();
}

void ProfilingIni::Parse(String text) {
    String bytes;
    bytes.swap(readBytes);
    if (bytes.empty())
        model.Parse(std::move(text));
    else
        model.Parse(std::move(text), std::move(bytes), fileEncoding);
}

String ProfilingIni::Serialize() const { return model.Serialize(); }

namespace {

bool HasUtf8Mark(const unsigned char* b, std::size_t count) {
    return count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
}

bool IsMarkedUtf16(ProfilingIni::FileEncoding e) {
    return e == ProfilingIni::FileEncoding::Utf16LeMark || e == ProfilingIni::FileEncoding::Utf16BeMark;
}

bool IsBigEndian(ProfilingIni::FileEncoding e) {
    return e == ProfilingIni::FileEncoding::Utf16BeMark || e == ProfilingIni::FileEncoding::Utf16Be;
}

// The ANSI text of bytes in the encoding EncodingOf gave them.
String Decode(const unsigned char* b, std::size_t count, ProfilingIni::FileEncoding encoding) {
    String out;
    switch (encoding) {
    case ProfilingIni::FileEncoding::Ansi: out.assign(reinterpret_cast<const char*>(b), count); break;
    case ProfilingIni::FileEncoding::Utf8Mark: AppendAnsiOfFileBytes(b + 3, count - 3, 1, false, out); break;
    default: {
        // UTF-16 of either order; a last odd byte is left out.
        const std::size_t skip = IsMarkedUtf16(encoding) ? 2 : 0;
        AppendAnsiOfFileBytes(b + skip, (count - skip) / 2, 2, IsBigEndian(encoding), out);
    }
    }
    return out;
}

}  // namespace

ProfilingIni::FileEncoding ProfilingIni::EncodingOf(const void* data, std::size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    if (HasUtf8Mark(b, count)) return FileEncoding::Utf8Mark;
    if (count < 2) return FileEncoding::Ansi;
    if (b[0] == 0xFF && b[1] == 0xFE) return FileEncoding::Utf16LeMark;
    if (b[0] == 0xFE && b[1] == 0xFF) return FileEncoding::Utf16BeMark;
    // Without a mark: statistics of the whole text (base/utf16_guess.h).
    switch (GuessUtf16(b, count)) {
    case Utf16Guess::LittleEndian: return FileEncoding::Utf16Le;
    case Utf16Guess::BigEndian: return FileEncoding::Utf16Be;
    default: return FileEncoding::Ansi;
    }
}

String ProfilingIni::EncodeText(const String& text, FileEncoding encoding) {
    if (encoding == FileEncoding::Ansi || text.empty()) return text;
    switch (encoding) {
    case FileEncoding::Utf8Mark: return "\xEF\xBB\xBF" + Utf8FromAnsi(text.data(), text.size());
    case FileEncoding::Utf16LeMark: return "\xFF\xFE" + Utf16FromAnsi(text.data(), text.size(), false);
    case FileEncoding::Utf16BeMark: return "\xFE\xFF" + Utf16FromAnsi(text.data(), text.size(), true);
    case FileEncoding::Utf16Be: return Utf16FromAnsi(text.data(), text.size(), true);
    default: return Utf16FromAnsi(text.data(), text.size(), false);
    }
}

// Bytes to write in an encoding: UTF-16 without a mark that would not read
// as UTF-16 again (a control character written since) gets the mark, so
// that it is not read back as ANSI.
String ProfilingIni::FileBytes(String bytes, FileEncoding encoding) {
    if (encoding != FileEncoding::Utf16Le && encoding != FileEncoding::Utf16Be) return bytes;
    if (bytes.empty() || EncodingOf(bytes.data(), bytes.size()) == encoding) return bytes;
    return (encoding == FileEncoding::Utf16Le ? "\xFF\xFE" : "\xFE\xFF") + bytes;
}

String ProfilingIni::DecodeText(const void* data, std::size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    return Decode(b, count, EncodingOf(b, count));
}

ProfilingIni::FileStamp ProfilingIni::StampOf(const String& bytes) {
    return FileStamp{bytes.size(), std::hash<std::string_view>()(std::string_view(bytes.data(), bytes.size()))};
}

String ProfilingIni::FileText(String& bytes, FileEncoding& encoding) {
    encoding = EncodingOf(bytes.data(), bytes.size());
    if (encoding == FileEncoding::Ansi) return std::move(bytes);  // ANSI text, taken unchanged
    return Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), encoding);
}

// A model read from an encoded file writes what was not changed as the
// bytes it was read from.
String ProfilingIni::ModelBytes(const IniModel& model, FileEncoding encoding) {
    if (model.Encoding() != FileEncoding::Ansi) return FileBytes(model.Encode(), model.Encoding());
    if (encoding == FileEncoding::Ansi) return model.Serialize();
    return FileBytes(EncodeText(model.Serialize(), encoding), encoding);
}

// A missing file is made empty (a missing folder gives an empty store too);
// an existing file that cannot be read throws its error, and the store then
// refuses to write over the file until a later Load succeeds. Load calls
// this after clearing the model: on a failure the topic handles are pointed
// away from the cleared sections before the error passes on.
bool ProfilingIni::ReadFileText(String& out) {
    out.clear();
    if (fileName.empty()) return false;
    String bytes;
    for (int attempt = 1;; ++attempt) {
        bool exists = false;
        try {
            exists = ReadWholeFile(fileName, bytes, MaxFileBytes);
        } catch (const FileException& e) {
            unreadFile = std::make_shared<FileException>(e);
            modified = false;
            RebindTopics();
            throw;
        }
        unreadFile.reset();
        readStamp = StampOf(bytes);
        if (exists) break;
        // Another writer may make the file between that read and this:
        // then it is read, not made empty.
        if (attempt == MissingFileTries || CreateMissingFile()) return false;
    }
    if (bytes.empty()) return false;
    out = FileText(bytes, fileEncoding);
    if (fileEncoding != FileEncoding::Ansi) readBytes = std::move(bytes);
    return true;
}

// Made with create-new, which fails on a file that exists: making it with
// truncation would cut a file another writer made meanwhile to nothing.
bool ProfilingIni::CreateMissingFile() {
    const String full = FullPath(fileName);
    const os::FileHandle handle =
        os::OpenFileHandle(full.c_str(), os::kGenericRead | os::kGenericWrite,
                           os::kShareRead | os::kShareWrite | os::kShareDelete, os::kCreateNew, 0);
    if (handle != os::kInvalidFile) {
        os::CloseFileHandle(handle);
        return true;
    }
    // No folder to make it in (the first Flush reports that), no access: an
    // empty store.
    const std::uint32_t error = os::LastError();
    return error != kErrorFileExists && error != kErrorAlreadyExists;
}

bool ProfilingIni::WriteFileText(const String& text) {
    if (fileEncoding == FileEncoding::Ansi) return WriteFileBytes(text);
    return WriteFileBytes(FileBytes(EncodeText(text, fileEncoding), fileEncoding));
}

bool ProfilingIni::WriteFileBytes(const String& bytes) {
    if (!fileName.empty())
        ReplaceWholeFile(fileName, bytes);
    else if (!sections.empty())
        ThrowNoFileName();
    return true;
}

bool ProfilingIni::Flush() {
    if (modified) {
        // The file holds what this store could not read: writing the model
        // over it would lose it.
        if (unreadFile) throw FileException(*unreadFile);
        // modified and the changes stay until the file is written: a failed
        // write keeps them for the next Flush.
        WriteModel();
        modified = false;
        changes.Clear();
    }
    return true;
}

// One lock for the read, the merge and the write: no other writer of this
// library changes the file in between.
void ProfilingIni::WriteModel() {
    if (fileName.empty()) {
        WriteFileText(Serialize());
        return;
    }
    FileUpdate update(fileName);
    String bytes = update.Read(MaxFileBytes);
    String written;
    // A file that is gone (the update made it again) is empty now, as a
    // file cut to 0 bytes is: both are what the file holds at present, and
    // only this store's changes go onto it.
    if (StampOf(bytes) == readStamp) {
        written = ModelBytes(model, fileEncoding);
        update.Replace(written);
    } else {
        FileEncoding encoding = FileEncoding::Ansi;
        IniModel merged;
        try {
            String text = FileText(bytes, encoding);
            if (encoding == FileEncoding::Ansi)
                merged.Parse(std::move(text));
            else
                merged.Parse(std::move(text), std::move(bytes), encoding);
            changes.ApplyTo(merged, model);
            written = ModelBytes(merged, encoding);
        } catch (const std::bad_alloc&) {
            throw Exception(1014);
        }
        update.Replace(written);
        model = std::move(merged);
        fileEncoding = encoding;
        // The model's counters started again: nothing cached from the old
        // one may be taken as current.
        topicLayout = static_cast<std::uint64_t>(-1);
        sectionsViewVersion = sectionOrderViewLayout = valueOrderViewVersion = static_cast<std::uint64_t>(-1);
        RebindTopics();
    }
    readStamp = StampOf(written);
}

void ProfilingIni::SetFileName(const String& path) {
    unreadFile.reset();
    ProfilingImpl::SetFileName(path);
    Load();
}

void ProfilingIni::GetText(String& out) { out = Serialize(); }

String ProfilingIni::DecodeImport(const void* bytes, std::size_t count) {
    try {
        return DecodeText(bytes, count);
    } catch (const std::bad_alloc&) {
        throw Exception(1014);
    }
}

bool ProfilingIni::ImportText(const void* bytes, std::size_t count) {
    WriteTopicText(DecodeImport(bytes, count), '\0');
    return false;
}

}  // namespace mvb
