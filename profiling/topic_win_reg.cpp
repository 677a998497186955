/*
 * Maps texts, numbers and lists to typed values of one registry key. Reads fetch type and bytes
 * through Query, check the type and put integers together from little-endian bytes; the write
 * methods hand their bytes to RegistrySet. The key is null when it could not be opened: the write
 * methods then do nothing, and Query answers as for a missing value, which each read method turns
 * into an exception or the caller's own list. Topics opened from this one are kept in subTopics
 * and end with it.
 */
#include "profiling/topic_win_reg.h"

#include <algorithm>

#include "base/exception.h"
#include "profiling/value_text.h"

namespace mvb {

namespace {

// These registry results steer the code below: value missing, buffer too small, end of an
// enumeration.
constexpr long kFileNotFound = 2;
constexpr long kMoreData = 234;
constexpr long kNoMoreItems = 259;
constexpr std::uint32_t kNameBuffer = 256;

[[noreturn]] void ThrowBadItem(const String& name) { throw Exception(1146, name); }
[[noreturn]] void ThrowNotFound(const String& name) { throw Exception(1147, name); }

// Builds each element from its four bytes by shifting, so the machine's byte order does not
// matter: 01 02 00 00 gives 513. A remainder of fewer than 4 bytes at the end is dropped.
template <typename T>
std::vector<T> Elements(const std::vector<unsigned char>& data) {
    std::vector<T> out(data.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = (v << 8) | data[4 * i + static_cast<std::size_t>(b)];
        out[i] = static_cast<T>(v);
    }
    return out;
}

}  // namespace

TopicWinReg::TopicWinReg(TopicCipher* cipher, os::RegistryKey key, std::uint32_t viewFlags, bool borrowedKey,
                         const String& name)
    : Topic(cipher), key(key), viewFlags(viewFlags), borrowedKey(borrowedKey), name(name) {}

TopicWinReg::~TopicWinReg() {
    // The sub-topics close their keys here, before this one. Left to the member destructors, they
    // would go after the body and so after this key.
    subTopics.clear();
    if (!borrowedKey) os::RegistryClose(key);
}

os::RegistryKey TopicWinReg::CreateTopicKey(os::RegistryKey parent, const String& name, std::uint32_t viewFlags,
                                            bool* writable) {
    os::RegistryKey created = nullptr;
    // A key that refuses writing may still be readable, so the second call asks for read access
    // alone. The flag writable reports the outcome of the first call. Without a parent the result
    // is null.
    bool rw = parent && os::RegistryCreate(parent, name.c_str(), "SubKey", os::kKeyReadWrite | viewFlags, &created) == 0;
    if (!rw && parent) os::RegistryCreate(parent, name.c_str(), "SubKey", os::kKeyRead | viewFlags, &created);
    if (writable) *writable = rw;
    return created;
}

long TopicWinReg::Query(const String& name, std::uint32_t& type, std::vector<unsigned char>& data, std::size_t first) {
    if (!key) return kFileNotFound;
    data.assign(first, 0);
    std::uint32_t size = static_cast<std::uint32_t>(data.size());
    long r = os::RegistryQuery(key, name.c_str(), &type, data.data(), &size);
    if (r == kMoreData) {
        // The failed call left the needed size in size: a 300-byte value met with a first buffer
        // of 256 is asked for again with 301. There is one repeat; its result goes to the caller
        // whatever it is.
        data.assign(size + 1, 0);
        size = static_cast<std::uint32_t>(data.size());
        r = os::RegistryQuery(key, name.c_str(), &type, data.data(), &size);
    }
    // Cut to the length actually delivered, since the number readers compare data.size() with the
    // exact width.
    if (r == 0) data.resize(size);
    return r;
}

void TopicWinReg::ReadString(const String& name, String& text) {
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    const long r = Query(name, type, data, 256);
    if (r == kFileNotFound) ThrowNotFound(name);
    if (r != 0) ThrowBadItem(name);
    if (type == os::RegSz) {
        // The text ends at the first NUL, or at the end of the data when the value was stored
        // without one.
        const auto end = std::find(data.begin(), data.end(), 0);
        text.assign(data.begin(), end);
    } else if (type == os::RegDword && data.size() == 4) {
        text = UIntText(Elements<std::uint32_t>(data)[0]);
    } else {
        ThrowBadItem(name);
    }
}

void TopicWinReg::WriteString(const String& name, const String& value) {
    std::uint32_t type = 0;
    // The type alone is asked for here. An existing REG_DWORD is kept as a number: "12" stores 12,
    // and text without digits stores 0.
    if (key && os::RegistryQuery(key, name.c_str(), &type, nullptr, nullptr) == 0 && type == os::RegDword) {
        WriteUInt(name, ParseUInt32(value));
        return;
    }
    if (key) os::RegistrySet(key, name.c_str(), os::RegSz, value.c_str(), static_cast<std::uint32_t>(value.size() + 1));
}

void TopicWinReg::WriteUInt(const String& name, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    if (key) os::RegistrySet(key, name.c_str(), os::RegDword, bytes, 4);
}

std::uint32_t TopicWinReg::ReadUInt(const String& name) {
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    // A registry value's type does not guarantee its length, so the size is tested too; fewer than
    // 4 bytes would leave Elements without an element 0.
    if (Query(name, type, data, 4) != 0 || type != os::RegDword || data.size() != 4) ThrowBadItem(name);
    return Elements<std::uint32_t>(data)[0];
}

void TopicWinReg::WriteUInt64(const String& name, std::uint64_t value) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    if (key) os::RegistrySet(key, name.c_str(), os::RegQword, bytes, 8);
}

std::uint64_t TopicWinReg::ReadUInt64(const String& name) {
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    if (Query(name, type, data, 8) != 0 || type != os::RegQword || data.size() != 8) ThrowBadItem(name);
    std::uint64_t value = 0;
    // Starts at the highest byte, undoing the low-byte-first order of WriteUInt64.
    for (int i = 7; i >= 0; --i) value = (value << 8) | data[static_cast<std::size_t>(i)];
    return value;
}

void TopicWinReg::WriteBinaryList(const String& name, const std::uint32_t* values, std::size_t count) {
    // An empty list becomes a value of zero length, which reads back as an empty list and not as a
    // missing value.
    std::vector<unsigned char> bytes(count * 4);
    for (std::size_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) bytes[4 * i + static_cast<std::size_t>(b)] = static_cast<unsigned char>(values[i] >> (8 * b));
    if (key) os::RegistrySet(key, name.c_str(), os::RegBinary, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void TopicWinReg::WriteUIntArray(const String& name, const std::vector<std::uint32_t>& values) {
    WriteBinaryList(name, values.data(), values.size());
}

void TopicWinReg::WriteIntArray(const String& name, const std::vector<std::int32_t>& values) {
    // The conversion keeps the bit pattern: -1 becomes 0xFFFFFFFF, and ReadIntArray casts it back.
    std::vector<std::uint32_t> patterns(values.begin(), values.end());
    WriteBinaryList(name, patterns.data(), patterns.size());
}

void TopicWinReg::ReadUIntArray(const String& name, std::vector<std::uint32_t>& values) {
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    const long r = Query(name, type, data, 1024);
    // A null key comes this way too; the write then does nothing and the caller keeps its list.
    if (r == kFileNotFound) {
        if (!values.empty()) WriteUIntArray(name, values);
        return;
    }
    if (r != 0) return;
    if (type != os::RegBinary) throw Exception();
    values = Elements<std::uint32_t>(data);
}

void TopicWinReg::ReadIntArray(const String& name, std::vector<std::int32_t>& values) {
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    const long r = Query(name, type, data, 1024);
    if (r == kFileNotFound) {
        if (!values.empty()) WriteIntArray(name, values);
        return;
    }
    if (r != 0 || type != os::RegBinary) throw Exception();
    values = Elements<std::int32_t>(data);
}

void TopicWinReg::DeleteValue(const String& name) {
    if (os::RegistryDeleteValue(key, name.c_str()) != 0) ThrowBadItem(name);
}

void TopicWinReg::DeleteSubTopic(const String& name) {
    if (os::RegistryDeleteKey(key, name.c_str()) != 0) ThrowBadItem(name);
}

bool TopicWinReg::ValueExists(const String& name) {
    std::uint32_t type = 0;
    // Without a data buffer no content is fetched, and a value of any type counts as existing.
    return key && os::RegistryQuery(key, name.c_str(), &type, nullptr, nullptr) == 0;
}

void TopicWinReg::EnumValues(std::vector<String>& out) {
    out.clear();
    char buffer[kNameBuffer];
    for (std::uint32_t index = 0;; ++index) {
        // The call replaces size with the length of the name, so the full room must be set again
        // in each round.
        std::uint32_t size = kNameBuffer;
        const long r = os::RegistryEnumValue(key, index, buffer, &size);
        if (r == kNoMoreItems) return;
        if (r == kMoreData) continue;  // a name longer than the buffer is skipped
        if (r != 0) {
            // Names gathered so far are dropped, so an exception does not come with a half-filled
            // list.
            out.clear();
            throw Exception(r);
        }
        out.emplace_back(buffer, size);
    }
}

void TopicWinReg::EnumSubTopics(std::vector<String>& out) {
    out.clear();
    char buffer[kNameBuffer];
    for (std::uint32_t index = 0;; ++index) {
        std::uint32_t size = kNameBuffer;
        const long r = os::RegistryEnumKey(key, index, buffer, &size);
        if (r == kNoMoreItems) return;
        // A name too long for the buffer ends up here as an error, whereas EnumValues skips it.
        if (r != 0) {
            out.clear();
            throw Exception(r);
        }
        out.emplace_back(buffer, size);
    }
}

bool TopicWinReg::SubTopicExists(const String& name) {
    os::RegistryKey sub = nullptr;
    // Opening instead of creating keeps the question free of side effects.
    if (!key || os::RegistryOpen(key, name.c_str(), os::kKeyRead | viewFlags, &sub) != 0) return false;
    os::RegistryClose(sub);
    return true;
}

Topic* TopicWinReg::OpenSubTopic(const String& name) {
    os::RegistryKey sub = CreateTopicKey(key, name, viewFlags);
    // The topic is made even when sub is null; its writes then do nothing. Each call adds a topic,
    // also for a name opened before, and earlier pointers stay valid because the vector holds
    // owning pointers, not the topics.
    subTopics.push_back(std::make_unique<TopicWinReg>(cipher, sub, viewFlags, false, name));
    return subTopics.back().get();
}

}  // namespace mvb
