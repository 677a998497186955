// Uses the installed base library: an LZ round trip, an INI text built in
// memory, and an exception message from the message table. Prints
// "consumer: ok" when all three give what they should.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/lz.h"
#include "profiling/profiling_ini_membuff.h"

namespace {

// Returns false in every case, so a check can report its problem and give up in one statement.
bool Fail(const char* what) {
    std::printf("consumer: %s\n", what);
    return false;
}

bool LzRoundTrip() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "hardware key ";
    // The text is 200 * 13 = 2600 bytes, and the buffer for the packed form is no larger. That is
    // enough because a result that is not shorter is treated as a failure. The length is compared
    // again after packing, so it must still stand for the whole input.
    std::vector<std::uint8_t> packed(text.size());
    std::uint32_t length = static_cast<std::uint32_t>(text.size());
    mvb::LzPackBufVar packer(8, 12, 3);
    const std::uint32_t size = packer.Pack(packed.data(), text.data(), length);
    if (size == mvb::LzPackBufVar::NotShorter || length != text.size()) return Fail("LZ packing failed");
    std::vector<char> back(text.size());
    mvb::LzExpandBufVar expander(8, 12);
    const std::uint32_t expanded =
        expander.Expand(back.data(), static_cast<std::uint32_t>(back.size()), packed.data(), size);
    if (expanded != text.size() || std::memcmp(back.data(), text.data(), text.size()) != 0)
        return Fail("LZ round trip changed the text");
    return true;
}

bool IniText() {
    mvb::ProfilingIniMemBuff ini;
    ini.SetTopic("Keys");
    ini.WriteString("Serial", "1000234");
    ini.Flush();
    mvb::String text;
    ini.GetText(text);
    // Searching instead of comparing whole texts lets other content stand around the section, but
    // fixes the CRLF line ends.
    if (text.find("[Keys]\r\nSerial=1000234\r\n") == std::string::npos) return Fail("INI text");
    return true;
}

bool Message() {
    // The exception is a temporary that dies at the end of this statement, so its message is
    // copied into a string at once.
    const std::string message = mvb::Exception(1016, "keys.ini").what();
    if (message.find("bad file/folder: keys.ini") == std::string::npos) return Fail(message.c_str());
    return true;
}

}  // namespace

int main() {
    // All three checks run before the results are combined. Calling them inside one condition
    // would stop at the first failure and hide the messages of the others.
    const bool lz = LzRoundTrip();
    const bool ini = IniText();
    const bool message = Message();
    if (!lz || !ini || !message) return 1;
    std::printf("consumer: ok\n");
    return 0;
}
