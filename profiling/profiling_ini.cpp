// The INI back-end's model and its file text: parsing, writing, encodings
// and file access.
#include "profiling/profiling_ini.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "base/exception.h"

#include "base/file.h"
#include "base/file_text.h"
#include "base/utf8.h"
#include "profiling/store_failures.h"
#include "profiling/topic_ini.h"

namespace mvb {

namespace {

const std::size_t MaxFileBytes = 1073741824;  // 1 GiB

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

// Whether bytes have a mark or the form of UTF-16, so that they are not
// taken as ANSI text unchanged.
bool HasUtf8Mark(const unsigned char* b, std::size_t count) {
    return count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
}

bool IsEncoded(const unsigned char* b, std::size_t count) {
    if (HasUtf8Mark(b, count)) return true;
    return count >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) ||
                          (b[0] != 0) != (b[1] != 0));
}

}  // namespace

ProfilingIni::FileEncoding ProfilingIni::EncodingOf(const void* data, std::size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    if (!IsEncoded(b, count)) return FileEncoding::Ansi;
    if (HasUtf8Mark(b, count)) return FileEncoding::Utf8Mark;
    if (b[0] == 0xFF && b[1] == 0xFE) return FileEncoding::Utf16LeMark;
    if (b[0] == 0xFE && b[1] == 0xFF) return FileEncoding::Utf16BeMark;
    return b[0] == 0 ? FileEncoding::Utf16Be : FileEncoding::Utf16Le;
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

String ProfilingIni::DecodeText(const void* data, std::size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    if (!IsEncoded(b, count)) return String(reinterpret_cast<const char*>(b), count);
    if (HasUtf8Mark(b, count)) return AnsiFromUtf8(reinterpret_cast<const char*>(b + 3), count - 3);
    // UTF-16: with a mark FF FE or FE FF, or without one, little-endian when
    // the second byte is zero and big-endian when the first is.
    bool marked = (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF);
    bool bigEndian = marked ? b[0] == 0xFE : b[0] == 0;
    std::size_t skip = marked ? 2 : 0;
    std::size_t units = (count - skip) / 2;
    if (!bigEndian) return AnsiFromUtf16Le(b + skip, units);
    String swapped(units * 2, '\0');
    for (std::size_t i = 0; i < units; ++i) {
        swapped[2 * i] = static_cast<char>(b[skip + 2 * i + 1]);
        swapped[2 * i + 1] = static_cast<char>(b[skip + 2 * i]);
    }
    return AnsiFromUtf16Le(reinterpret_cast<const unsigned char*>(swapped.data()), units);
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
    if (!exists) {
        try {
            File file;
            file.SetName(fileName.c_str());
            file.Create(FileRead | FileWrite);
        } catch (const Exception&) {
            // no folder to make it in: the first Flush reports that
        }
        return false;
    }
    if (bytes.empty()) return false;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    fileEncoding = EncodingOf(b, bytes.size());
    if (fileEncoding == FileEncoding::Ansi) {
        out = std::move(bytes);  // ANSI text, taken unchanged
    } else {
        out = DecodeText(b, bytes.size());
        readBytes = std::move(bytes);
    }
    return true;
}

bool ProfilingIni::WriteFileText(const String& text) {
    if (fileEncoding == FileEncoding::Ansi) return WriteFileBytes(text);
    return WriteFileBytes(EncodeText(text, fileEncoding));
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
        // modified stays set until the file is written: a failed write keeps
        // the changes for the next Flush.
        // A model read from an encoded file writes what was not changed as
        // the bytes it was read from.
        if (model.Encoding() != FileEncoding::Ansi)
            WriteFileBytes(model.Encode());
        else
            WriteFileText(Serialize());
        modified = false;
    }
    return true;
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
