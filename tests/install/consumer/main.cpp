// Uses the installed base library: an LZ round trip, an INI text built in
// memory, an INI file edited by hand and flushed, and an exception message
// from the message table. Prints "consumer: ok" when all four give what
// they should.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/lz.h"
#include "profiling/profiling_ini.h"
#include "profiling/profiling_ini_membuff.h"

// The package's targets require C++17, whatever standard the project asks for.
static_assert(__cplusplus >= 201703L, "built as C++17 or later");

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

// What the README says a Flush does to a file edited by hand: rewritten
// whole in the store's form once a value changed (CR LF, no blanks before
// "=" or around a line, one empty line after each section, a comment kept
// with the section above it).
bool HandEditedFile() {
    const char* path = "consumer-hand-edited.ini";
    const std::string edited = "; the application\n[App]\nName = Demo app\n  Size=3  \n\n; window placement\n"
                               "[Window]\nLeft=10\n";
    if (std::FILE* f = std::fopen(path, "wb")) {
        std::fwrite(edited.data(), 1, edited.size(), f);
        std::fclose(f);
    } else {
        return Fail("cannot write the INI file");
    }
    {
        mvb::ProfilingIni ini;
        ini.SetFileName(path);
        ini.SetTopic("Window");
        ini.WriteString("Top", "1");
        ini.Flush();
    }
    std::string written;
    if (std::FILE* f = std::fopen(path, "rb")) {
        char buffer[512];
        written.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    std::remove(path);
    if (written != "[App]\r\n; the application\r\nName= Demo app\r\nSize=3\r\n; window placement\r\n\r\n"
                   "[Window]\r\nLeft=10\r\nTop=1\r\n\r\n")
        return Fail(("hand-edited INI file after Flush: " + written).c_str());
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
    const bool lz = LzRoundTrip();
    const bool ini = IniText();
    const bool message = Message();
    const bool edited = HandEditedFile();
    if (!lz || !ini || !message || !edited) return 1;
    std::printf("consumer: ok\n");
    return 0;
}
