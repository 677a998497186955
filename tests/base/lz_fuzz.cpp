// Fuzz target of the LZ codec (libFuzzer). Every input is expanded as a
// compressed block for each symbol width 1 to 8, with the system's table
// and with a small one that fills early, into an output buffer of a size
// taken from the input. Expansion may stop or throw exception 1031, nothing
// else; the output buffer is exactly as large as announced, so the address
// sanitizer catches any write past it. The input is also packed as plain
// data and must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/exception.h"
#include "base/lz.h"

namespace {

void ExpandChecked(mvb::LzExpandBufVar& expander, std::uint32_t outputSize, const std::uint8_t* data,
                   std::size_t size) {
    // A heap block of exactly outputSize bytes.
    std::unique_ptr<std::uint8_t[]> output(new std::uint8_t[outputSize == 0 ? 1 : outputSize]);
    std::uint8_t* out = outputSize == 0 ? nullptr : output.get();
    try {
        const std::uint32_t count = expander.Expand(out, outputSize, data, std::uint32_t(size));
        if (count > outputSize) std::abort();
    } catch (const mvb::Exception& e) {
        if (e.Code() != 1031) std::abort();
    }
}

void RoundTrip(mvb::LzPackBufVar& packer, mvb::LzExpandBufVar& expander, const std::uint8_t* data,
               std::size_t size) {
    std::vector<std::uint8_t> packed(size), restored(size);
    std::size_t pos = 0;
    while (pos < size) {
        std::uint32_t length = std::uint32_t(size - pos);
        const std::uint32_t result = packer.Pack(packed.data(), data + pos, length);
        if (result == 0xFFFFFFFFu) {  // the rest would be stored as it is
            std::memcpy(restored.data() + pos, data + pos, size - pos);
            break;
        }
        if (result >= size - pos || length == 0 || length > size - pos) std::abort();
        expander.Expand(restored.data() + pos, length, packed.data(), result);
        pos += length;
    }
    if (size != 0 && std::memcmp(restored.data(), data, size) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the output size (0 to 8 KiB); the rest is the
    // block.
    const std::uint32_t outputSize = data[0] < 8 ? data[0] : std::uint32_t(data[0]) * 32;
    const std::uint8_t* block = data + 1;
    const std::size_t blockSize = size - 1;

    for (int b = 1; b <= 8; ++b) {
        static std::unique_ptr<mvb::LzExpandBufVar> big[9], small[9];
        static std::unique_ptr<mvb::LzPackBufVar> smallPacker[9];
        if (!big[b]) {
            big[b].reset(new mvb::LzExpandBufVar(b, 11));
            small[b].reset(new mvb::LzExpandBufVar(b, b + 1));
            smallPacker[b].reset(new mvb::LzPackBufVar(b, b + 1, 1));
        }
        ExpandChecked(*big[b], outputSize, block, blockSize);
        ExpandChecked(*small[b], outputSize, block, blockSize);
        RoundTrip(*smallPacker[b], *small[b], block, blockSize);
    }
    return 0;
}
