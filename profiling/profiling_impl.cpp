/*
 * Supplies the back-end behaviour that does not depend on the storage: binary values, version
 * text, file name and ownership of topic handles. WriteBinary and ReadBinary convert between bytes
 * and hexadecimal text and leave the storage to the virtual WriteString and ReadString.
 */
#include "profiling/profiling_impl.h"

#include "base/path.h"
#include "base/string.h"
#include "profiling/store_failures.h"
#include "profiling/value_text.h"

namespace mvb {

namespace {

// Knows upper-case digits only; ReadBinary upper-cases the text first.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

String TwoDigits(std::int32_t value) {
    String text = std::to_string(value);
    if (text.size() < 2) text.insert(text.begin(), '0');
    return text;
}

}  // namespace

ProfilingImpl::ProfilingImpl() : version("CurrentVersion"), company("MORVANE"), cipher(nullptr) {}

ProfilingImpl::~ProfilingImpl() = default;

void ProfilingImpl::ReadTopicText(String& out) { ReadTopicText(out, '\n'); }

void ProfilingImpl::WriteBinary(const String& name, const void* bytes, std::size_t count) {
    WriteString(name, HexText(bytes, count));
}

void ProfilingImpl::ReadBinary(const String& name, void* buffer, std::size_t size,
                               std::size_t* length) {
    String text;
    ReadString(name, text);
    AnsiUpper(text);
    // An optional 0x prefix is skipped: "0x0A1B" with size 1 stores the byte 10 and reports length
    // 2.
    std::size_t pos = text.size() >= 2 && text[0] == '0' && text[1] == 'X' ? 2 : 0;
    std::size_t pairs = (text.size() - pos) / 2;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    for (std::size_t stored = 0; pos < text.size() && stored < size; pos += 2, ++stored) {
        int high = HexDigit(text[pos]);
        // An odd last digit has no partner and is refused as bad data if size lets the loop reach
        // it.
        int low = pos + 1 < text.size() ? HexDigit(text[pos + 1]) : -1;
        if (high < 0 || low < 0) ThrowBadData(name, text);
        out[stored] = static_cast<unsigned char>(high * 16 + low);
    }
    if (length) *length = pairs;
}

void ProfilingImpl::EnumRootTopics(TextList& out) { EnumTopics(out); }

void ProfilingImpl::SetFileName(const String& path) { fileName = FullPath(path); }

void ProfilingImpl::SetVersion(std::int32_t major, std::int32_t minor) {
    version = TwoDigits(major) + "." + TwoDigits(minor);
    savedVersion = version;
}

Topic* ProfilingImpl::AddTopic(std::unique_ptr<Topic> topic) {
    // Growth of the vector moves the owning pointers, not the topics, so handles given out earlier
    // stay valid.
    topics.push_back(std::move(topic));
    return topics.back().get();
}

}  // namespace mvb
