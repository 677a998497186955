// Memory blocks of the runtime: allocated zeroed, written and read from
// their start, freed.
#include "sim/keys/call.h"

namespace tzsim::keys {

namespace {
constexpr u32 kLastRound = (0xFFFFFFFFu - kFirstBlock) / kMaxBlocks - 1;
}  // namespace

u32 AllocMem(Call& c) {
    const u32 size = c.Arg(0);
    if (size == 0 || size > kMaxBlockSize) return c.Fail(kErrBadParameter);
    Machine& m = c.m;
    std::lock_guard<std::mutex> lock(m.mutex);
    // The lowest free slot; its handles are kFirstBlock + slot, then a
    // round of kMaxBlocks further on each time the slot is used again.
    for (std::size_t slot = 0; slot < m.blocks.size(); ++slot) {  // none once the machine is retired
        Block& block = m.blocks[slot];
        if (block.handle != 0) continue;
        if (block.round > kLastRound) continue;  // every handle of the slot used
        block.handle = static_cast<u32>(kFirstBlock + block.round++ * kMaxBlocks + slot);
        block.bytes.assign(size, 0);
        return block.handle;
    }
    return c.Fail(kErrNoMemory);
}

u32 FreeMem(Call& c) {
    std::lock_guard<std::mutex> lock(c.m.mutex);
    Block* block = c.m.FindBlock(c.Arg(0));
    if (block == nullptr) return c.Fail(kErrBadHandle);
    block->handle = 0;
    return 1;
}

namespace {

u32 Transfer(Call& c, bool write) {
    std::lock_guard<std::mutex> lock(c.m.mutex);
    Block* block = c.m.FindBlock(c.Arg(0));
    if (block == nullptr) return c.Fail(kErrBadHandle);
    auto* buffer = c.P<std::uint8_t>(1);
    u32 size = c.Arg(2);
    const u32 held = static_cast<u32>(block->bytes.size());
    if (buffer == nullptr || size == 0 || (write && size > held)) return c.Fail(kErrBadParameter);
    if (size > held) size = held;
    if (write)
        std::memcpy(block->bytes.data(), buffer, size);
    else
        std::memcpy(buffer, block->bytes.data(), size);
    return size;
}

}  // namespace

u32 WriteMem(Call& c) { return Transfer(c, true); }
u32 ReadMem(Call& c) { return Transfer(c, false); }

}  // namespace tzsim::keys
