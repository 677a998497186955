// Fuzz target of the text scanner (libFuzzer). The input gives a keyword
// list, a text and a series of operations with their flags and limits. The
// list and the text are copied into heap blocks that end exactly at their
// terminating zero, so the address sanitizer catches any read past it. The
// only exceptions allowed are the scanner's documented codes; the cursor and
// the token start must stay inside the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/exception.h"
#include "base/parsing.h"

namespace {

// A zero-terminated copy of the bytes up to the first zero, in a block of
// exactly that size.
std::unique_ptr<char[]> Terminated(const std::uint8_t* data, std::size_t size, std::size_t& length) {
    const void* zero = std::memchr(data, 0, size);
    length = zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data) : size;
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), data, length);
    copy[length] = '\0';
    return copy;
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    std::uint32_t Take32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | Take8();
        return value;
    }
    std::uint8_t Take8() { return pos < size ? data[pos++] : 0; }
    bool Empty() const { return pos >= size; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

bool Documented(std::int64_t code) {
    return code == 2006 || code == 2007 || code == 2023 || code == 2024 || code == 2025;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout: list length (1 byte), list, text length (2 bytes), text,
    // then operations of 9 bytes each: selector, flags, limit.
    Input head(data, size);
    std::size_t listSize = head.Take8();
    std::size_t offset = 1;
    if (listSize > size - std::min(size, offset)) listSize = size - std::min(size, offset);
    std::size_t listLength = 0;
    const auto list = Terminated(data + offset, listSize, listLength);
    offset += listSize;
    Input textHead(data + std::min(size, offset), size - std::min(size, offset));
    std::size_t textSize = static_cast<std::size_t>(textHead.Take8()) << 8 | textHead.Take8();
    offset = std::min(size, offset + 2);
    if (textSize > size - offset) textSize = size - offset;
    std::size_t textLength = 0;
    const auto text = Terminated(data + offset, textSize, textLength);
    offset += textSize;
    Input ops(data + offset, size - offset);

    const char* const begin = text.get();
    const char* const end = begin + textLength;
    mvb::Parsing parser;
    parser.SetText(begin);
    mvb::String out;
    for (int round = 0; round < 64 && !ops.Empty(); ++round) {
        const std::uint8_t selector = ops.Take8();
        const std::uint32_t flags = ops.Take32();
        const std::uint32_t limit = ops.Take32();
        try {
            switch (selector % 8) {
                case 0: {
                    const std::int32_t result = parser.ReadKeyword(list.get(), flags);
                    Check(result >= -1);
                    break;
                }
                case 1:
                    parser.ReadStringToken(out, flags, limit % 2 ? limit : limit % 600, 0);
                    Check(out.size() <= 2 * textLength + 2);
                    break;
                case 2: parser.Expect(static_cast<char>(limit), flags); break;
                case 3: parser.NextChar((flags & 1) != 0); break;
                case 4: parser.Skip(limit % 16); break;
                case 5: parser.TokenText(out, flags); break;
                case 6: parser.AtEnd((flags & 1) != 0); break;
                default: parser.SkipBlanks(); break;
            }
        } catch (const mvb::Exception& e) {
            Check(Documented(e.Code()));
        }
        Check(parser.Cursor() >= begin && parser.Cursor() <= end);
        Check(parser.TokenStart() >= begin && parser.TokenStart() <= end);
    }
    return 0;
}
