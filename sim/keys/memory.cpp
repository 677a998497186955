// Memory blocks of the runtime: allocated zeroed, written and read from
// their start, freed. A slot keeps its bytes when its block is freed, so
// allocating again allocates nothing unless the new block is larger.
#include "sim/keys/call.h"

namespace tzsim::keys {

u32 AllocMem(Call& c) {
    const u32 size = c.Arg(0);
    if (size == 0 || size > kMaxBlockSize) return c.Fail(kErrBadParameter);
    Machine& m = c.m;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.usedBlocks >= kMaxBlocks) return c.Fail(kErrNoMemory);
    for (;;) {
        if (m.nextBlock == 0) return c.Fail(kErrNoMemory);  // every handle number used
        const u32 handle = m.nextBlock++;
        Block& block = m.blocks[(handle - kFirstBlock) % kMaxBlocks];
        if (block.handle != 0) continue;
        block.handle = handle;
        block.bytes.assign(size, 0);
        ++m.usedBlocks;
        return handle;
    }
}

u32 FreeMem(Call& c) {
    std::lock_guard<std::mutex> lock(c.m.mutex);
    Block* block = c.m.FindBlock(c.Arg(0));
    if (block == nullptr) return c.Fail(kErrBadHandle);
    block->handle = 0;
    --c.m.usedBlocks;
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
