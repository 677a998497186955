// The base library's private-profile engine against the system's calls, in
// one process of the Windows build (run under Wine): the same scripts run
// through both, each on its own copy of every file; every result, every
// buffer and the file each case leaves behind must be the same, but for the
// few differences of Wine's calls from Windows that Comparable lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <random>

#include "profile_script.h"
#include "profiling_fixture.h"

namespace {

using mvb_test::ScriptArg;
using namespace std::string_literals;

// Builds one script line: the name, each argument escaped by ScriptArg, then the size or default
// unless it is negative. Call("gs", {"S", nullptr, "*"}, 50) gives "gs =S ~ =* 50". The arguments
// are C strings and end at their first NUL byte, so text that holds one goes through WriteSection.
std::string Call(const std::string& name, std::initializer_list<const char*> args, int number = -1) {
    std::string line = name;
    for (const char* a : args) line += " " + ScriptArg(a);
    if (number >= 0) line += " " + std::to_string(number);
    return line + "\n";
}

std::string WriteSection(const char* section, const std::string& lines) {
    return "wsec " + ScriptArg(section) + " " + ScriptArg(lines) + "\n";
}

// A null file starts the case with no file at all, while "" starts it with an empty one. The text
// is read as a C string, so NulCases, whose files hold NUL bytes, writes these lines itself. The
// name must be one word, since a "case" line takes exactly one argument.
std::string Case(const std::string& name, const char* file, const std::string& calls) {
    std::string text = "case " + name + "\n";
    text += file ? "file " + mvb_test::Hex(file) + "\n" : "nofile\n";
    return text + calls;
}

// Files with the odd lines that real files hold.
const char* const kOddFile =
    " lead = 1 \r\n;comment\r\n\r\n  [ Sec A ]  \r\n key1 = value 1  \r\nKEY1=dup\r\nbare\r\n=novalue\r\n"
    "q1=\"quoted\"\r\nq2='single'\r\nq3=\"open\r\nq4=\"mixed'\r\nq5=\"\r\nempty=\r\na=b=c\r\n\tt\t=\tv\t\r\n"
    ";c=3\r\n[sec a]\r\nhidden=1\r\n[broken\r\n[a]b]tail\r\nz=1\r\n[]\r\ne=2\r\n[Other]\nlf=1\nlast=no newline";

// A NUL byte ends the text of its line.
std::string NulCases() {
    const std::string reads = Call("gs", {"S", "k", "*"}, 50) + Call("gs", {"S", nullptr, "*"}, 50) +
                              Call("gsec", {"S"}, 50) + Call("gs", {nullptr, nullptr, ""}, 50);
    const std::string write = Call("ws", {"S", "j", "1"});
    std::string s;
    const std::string files[] = {
        "[S]\r\nk=v\0w\r\nx=1\r\n"s,  "[S]\r\nabc\0def\r\nk=1\r\n"s, "[S]\r\nk=v\r\n\0"s,
        "[S]\r\nk=v\0"s,               "\0\r\n[S]\r\nk=v\r\n"s,       "x\0y\r\n[S]\r\nk=v\r\n"s,
        "[S]\r\nk=1\0[T]\r\nt=2\r\n"s, "[S]\0x\r\nk=3\r\n"s,          "[S]\r\nk=\0v\r\n;c\0x\r\n"s,
    };
    int n = 0;
    for (const std::string& file : files) {
        const std::string hex = mvb_test::Hex(file);
        const std::string name = "nul-" + std::to_string(++n);
        s += "case " + name + "\nfile " + hex + "\n" + reads + write + reads;
        // Changing and deleting the key each start again from the untouched file, because a write
        // made earlier in the same case would alter what they meet.
        s += "case " + name + "-written\nfile " + hex + "\n" + Call("ws", {"S", "k", "new"}) + reads;
        s += "case " + name + "-deleted\nfile " + hex + "\n" + Call("ws", {"S", "k", nullptr}) + reads;
    }
    return s;
}

// UTF-16 files with a mark, in both orders: read as their text and written
// back in UTF-16 with the mark. (Without a mark Wine's calls read UTF-16 as
// ANSI; the engine's own tests cover those files.)
std::string Utf16Cases() {
    const std::string reads = Call("gs", {"S", "k", "*"}, 50) + Call("gs", {"S", nullptr, "*"}, 50) +
                              Call("gsec", {"S"}, 50) + Call("gs", {nullptr, nullptr, ""}, 50);
    const std::string text = "[S]\r\nk=v\r\n j = 2 \r\n;c\r\n[T]\r\nt=1\r\n";
    std::string s;
    for (const bool big : {false, true}) {
        std::string file = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : text) {
            file += big ? '\0' : c;
            file += big ? c : '\0';
        }
        const std::string hex = mvb_test::Hex(file);
        const std::string name = big ? "utf16-be" : "utf16-le";
        s += "case " + name + "\nfile " + hex + "\n" + reads + Call("ws", {"S", "n", "1"}) + reads;
        s += "case " + name + "-written\nfile " + hex + "\n" + Call("ws", {"S", "k", "new"}) + reads;
        s += "case " + name + "-deleted\nfile " + hex + "\n" + Call("ws", {"S", "k", nullptr}) +
             Call("ws", {"T", nullptr, nullptr}) + reads;
    }
    return s;
}

std::string HandPicked() {
    std::string s;
    std::string reads;
    for (const char* section : {"Sec A", "sec a", " SEC A ", "a]b", "Other", "", "broken", "missing"}) {
        reads += Call("gs", {section, nullptr, "dflt"}, 300);
        reads += Call("gsec", {section}, 300);
    }
    for (const char* key : {"lead", ";comment", "key1", " KEY1 ", "bare", "", "q1", "q2", "q3", "q4", "q5", "empty",
                            "a", "t", ";c", "hidden", "nokey"})
        reads += Call("gs", {"Sec A", key, "*"}, 100) + Call("gs", {"", key, "*"}, 100);
    reads += Call("gs", {nullptr, nullptr, ""}, 300);
    s += Case("odd-reads", kOddFile, reads);

    // Buffer-full conventions of each call.
    std::string cut;
    for (int size : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 21})
        cut += Call("gs", {"Sec A", "key1", ""}, size) + Call("gs", {"Sec A", "q1", ""}, size);
    for (int size : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 30}) {
        cut += Call("gs", {nullptr, nullptr, ""}, size) + Call("gs", {"Sec A", nullptr, ""}, size);
        cut += Call("gsec", {"Sec A"}, size);
    }
    cut += Call("gs", {"x", "y", "default"}, 4) + Call("gs", {"x", "y", "trail   "}, 100);
    cut += Call("gs", {"x", "y", "   "}, 100) + Call("gs", {"x", "y", "\"d\""}, 100) + Call("gs", {"x", "y", nullptr}, 4);
    s += Case("buffer-full", kOddFile, cut);

    std::string numbers = "file " + mvb_test::Hex("[N]\r\na=42\r\nb= -12x\r\nc=+7\r\nd=0x1F\r\ne=0X1F\r\nf=99999999999\r\n"
                                                  "g=abc\r\nh=\r\ni=\"5\"\r\nj=4294967295\r\nk=0b101\r\nl=0o17\r\nm=010\r\n"
                                                  "n=123456789012345678901234\r\n") + "\n";
    for (const char* key : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "missing"})
        numbers += "gi =N " + ScriptArg(key) + " 5\n";
    s += "case numbers\n" + numbers;

    std::string writes;
    writes += Call("ws", {"Sec A", "new", "  padded  "}) + Call("ws", {" sec a ", " key1 ", "changed"});
    writes += Call("ws", {"Sec A", "bare", "now"}) + Call("ws", {"Sec A", "q1", nullptr});
    writes += Call("ws", {"Other", nullptr, nullptr}) + Call("ws", {"", "top", "1"});
    writes += Call("ws", {"Fresh", "k", "v"}) + Call("ws", {"Fresh", "", "e"}) + Call("ws", {nullptr, "k", "v"});
    writes += Call("ws", {"nosuch", "k", nullptr}) + Call("ws", {"nosuch", nullptr, nullptr});
    writes += Call("gs", {"Sec A", "new", ""}, 100) + Call("gsec", {"Sec A"}, 600);
    s += Case("odd-writes", kOddFile, writes);

    std::string sections = WriteSection("Sec A", "a=1\0b\0 c = 2 \0;d\0d=4\0d=5"s);
    // The list argument ends at its first empty line.
    sections += WriteSection("sec a", "x=1\0\0y=2"s);
    sections += Call("wsec", {"New", "q=1"}) + Call("wsec", {"Other", ""}) + Call("wsec", {"Gone", ""});
    sections += Call("wsec", {"a]b", nullptr}) + Call("gsec", {"Sec A"}, 100);
    s += Case("write-section", kOddFile, sections);

    s += Case("no-file-reads", nullptr,
              Call("gs", {"S", "k", "d"}, 10) + Call("gs", {"S", nullptr, "d"}, 10) + Call("gs", {nullptr, nullptr, "d"}, 10) +
                  Call("gsec", {"S"}, 10) + Call("gi", {"S", "k"}, 3) + Call("ws", {"S", "k", nullptr}) +
                  Call("ws", {"S", nullptr, nullptr}));
    s += Case("no-file-write", nullptr, Call("ws", {"S", "k", "v"}) + Call("ws", {"S", "k", "v"}) + Call("ws", {"T", "k", "v"}));
    s += Case("unchanged-file-kept", " [S] \r\n k = v \r\n\r\n",
              Call("ws", {"S", "k", "v"}) + Call("ws", {"S", "x", nullptr}) + Call("ws", {"X", nullptr, nullptr}));
    // Ctrl-Z counts as a blank; a CR alone ends a line too.
    const char* controls = "\x1A[S]\x1A\r\nk=v\x1A\r\nk2\rk3=1\r\n\t\r\n\v\f\r\n[T]\r\r\nt=\x1A\x1A" "1";
    s += Case("control-bytes", controls,
              Call("gs", {"S", nullptr, ""}, 100) + Call("gsec", {"S"}, 100) + Call("gs", {"T", "t", ""}, 100) +
                  Call("gi", {"T", "t"}, 9) + Call("ws", {"T", "u", "\x1A" "2"}));
    s += Case("utf8-mark", "\xEF\xBB\xBF[S]\r\nk=v\r\n",
              Call("gs", {"S", "k", ""}, 10) + Call("gs", {nullptr, nullptr, ""}, 10) + Call("ws", {"S", "n", "1"}));
    s += Case("utf8-mark-kept", "\xEF\xBB\xBF k = v ", Call("ws", {"", "k", "v"}) + Call("ws", {"", "j", "w"}));
    std::string longValue(600, 'x');
    s += Case("long-value", "[S]\r\n", Call("ws", {"S", "k", longValue.c_str()}) + Call("gs", {"S", "k", ""}, 512));
    s += Case("flush", "[S]\r\nk=v\r\n", Call("ws", {nullptr, nullptr, nullptr}));
    s += NulCases();
    s += Utf16Cases();
    return s;
}

// Random files and calls over small pools of names and values, so that
// the calls meet the names in the files.
class RandomScript {
public:
    // A seed repeats its script only with the same compiler and standard library: how a
    // distribution draws is left to the library, and the order of the draws inside some
    // expressions to the compiler. Both sides still get equal input, as the script is made once
    // and then run twice.
    explicit RandomScript(unsigned seed) : rng(seed) {}

    std::string Make(int cases) {
        std::string s;
        for (int i = 0; i < cases; ++i) s += Case("random-" + std::to_string(i), File().c_str(), Calls());
        return s;
    }

private:
    template <std::size_t N>
    const char* Pick(const char* const (&pool)[N]) {
        return pool[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
    }
    int Number(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    static constexpr const char* kSections[] = {"S", "s", " S ", "T", "Long Name", "", "a]b"};
    static constexpr const char* kKeys[] = {"k", "K", " k ", "k2", ";c", "", "x y", "[k"};
    static constexpr const char* kValues[] = {"v", "", "  v  ", "\"q\"", "'q'", "\"q", "a=b", "0x1F", "-5",
                                              "12345678901234567890123", "value with blanks", "\t tab"};

    std::string File() {
        std::string text;
        // One line ending serves the whole file: "\r\n" three times in four, otherwise "\n".
        const char* end = Number(0, 3) ? "\r\n" : "\n";
        for (int lines = Number(0, 12); lines > 0; --lines) {
            switch (Number(0, 6)) {
                case 0: text += std::string("[") + Pick(kSections) + "]"; break;
                case 1: text += std::string(Number(0, 1) ? " [" : "[") + Pick(kSections); break;
                case 2: text += ""; break;
                case 3: text += Pick(kKeys); break;
                default: text += std::string(Pick(kKeys)) + (Number(0, 1) ? "=" : " = ") + Pick(kValues);
            }
            text += end;
        }
        if (Number(0, 3) == 0) text += "tail=1";
        return text;
    }

    std::string Calls() {
        std::string calls;
        static const int kSizes[] = {3, 4, 5, 6, 8, 12, 20, 100, 700};
        for (int n = Number(3, 10); n > 0; --n) {
            int size = kSizes[Number(0, 8)];
            switch (Number(0, 9)) {
                case 0: calls += Call("gs", {nullptr, nullptr, ""}, size); break;
                case 1: calls += Call("gs", {Pick(kSections), nullptr, Pick(kValues)}, size); break;
                case 2: calls += Call("gsec", {Pick(kSections)}, size); break;
                // Call drops a negative number, so the default is kept at 0 or above.
                case 3: calls += Call("gi", {Pick(kSections), Pick(kKeys)}, Number(0, 9)); break;
                case 4: calls += Call("ws", {Pick(kSections), Pick(kKeys), nullptr}); break;
                case 5: calls += Call("ws", {Pick(kSections), nullptr, nullptr}); break;
                case 6: {
                    // The separators are char values: adding "\0" as a C string would append
                    // nothing. When the middle key is "", two NULs meet and the list ends after
                    // its first line.
                    std::string lines = std::string(Pick(kKeys)) + "=" + Pick(kValues) + '\0' + Pick(kKeys) +
                                        '\0' + Pick(kKeys) + "=" + Pick(kValues);
                    calls += WriteSection(Pick(kSections), lines);
                    break;
                }
                case 7: calls += Call("ws", {Pick(kSections), Pick(kKeys), Pick(kValues)}); break;
                default: calls += Call("gs", {Pick(kSections), Pick(kKeys), Pick(kValues)}, size);
            }
        }
        return calls;
    }

    std::mt19937 rng;
};

// The differences of Wine's calls from the Windows ones, the only ones the
// comparison allows:
// - a named-list call whose list was cut: the Windows calls (and ours) end
//   it with two NULs; Wine's ANSI calls write only the first, so only the
//   bytes up to it are compared;
// - a file rewritten by Wine has every line cut at its NUL byte (a line that
//   begins with one becomes empty); Windows, and ours, keep the bytes of the
//   lines they did not change. Files are compared with the bytes from a
//   NUL to the end of its line left out.
std::string Comparable(const std::string& line) {
    if (line.rfind("file ", 0) == 0) {
        const std::string bytes = mvb_test::Unhex(line.substr(5));
        std::string cut;
        bool skipping = false;
        for (char c : bytes) {
            // Skipping stops at a CR or LF, which is itself kept: "k=v\0w\r\nx=1" becomes
            // "k=v\r\nx=1".
            if (c == '\r' || c == '\n') skipping = false;
            else if (c == '\0') skipping = true;
            if (!skipping) cut += c;
        }
        return "file " + mvb_test::Hex(cut);
    }
    // The blank in "gs " matters: "gsec" lines do not match and are compared whole.
    if (line.rfind("gs ", 0) != 0) return line;
    std::vector<std::string> w;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(' ', start)) != std::string::npos; start = end + 1)
        w.push_back(line.substr(start, end - start));
    w.push_back(line.substr(start));
    // The seven words are the call, section, key, default, size, result and buffer. A null section
    // or key asks for a list of names; other "gs" lines are compared in full.
    if (w.size() != 7 || (w[1] != "~" && w[2] != "~")) return line;
    unsigned long size = std::stoul(w[4]), result = std::stoul(w[5]);
    // A result of size - 2 marks a cut list. The check for sizes below 2 keeps the unsigned
    // subtraction from wrapping round.
    if (size < 2 || result != size - 2) return line;
    // Two hex digits are the last byte of the buffer. With size 6 and result 4 the line shows all
    // six bytes, and endings of 0023 and 0000 both become 00, so they compare equal.
    return line.substr(0, line.size() - 2);
}

// Runs the script twice, each time in a folder of its own, and pairs the output by case and line.
// The lines echo the call but not the path of the file, so equal behaviour gives equal text.
void Compare(const std::string& script) {
    mvb_test::TempFolder dir;
    std::vector<mvb_test::ScriptCase> results[2];
    const mvb_test::ProfileCalls* calls[2] = {&mvb_test::kPlatformCalls, &mvb_test::kEngineCalls};
    for (int i = 0; i < 2; ++i) {
        const std::string folder = dir.Path(i == 0 ? "system" : "engine");
        std::filesystem::create_directories(folder);
        results[i] = mvb_test::SplitCases(mvb_test::RunProfileScript(script, folder, *calls[i]));
    }
    const auto& system = results[0];
    const auto& engine = results[1];
    // The counts are asserted before anything is indexed; a mismatch ends the comparison, while a
    // differing line is reported and the rest still runs.
    ASSERT_EQ(system.size(), engine.size());
    for (std::size_t i = 0; i < engine.size(); ++i) {
        SCOPED_TRACE("case " + engine[i].name);
        ASSERT_EQ(system[i].lines.size(), engine[i].lines.size());
        for (std::size_t j = 0; j < engine[i].lines.size(); ++j)
            EXPECT_EQ(Comparable(system[i].lines[j]), Comparable(engine[i].lines[j]));
    }
}

TEST(ProfileDifferential, HandPickedCasesGiveTheSameResultsAndFiles) { Compare(HandPicked()); }

// MVB_PROFILE_SEED picks other random cases.
TEST(ProfileDifferential, RandomCasesGiveTheSameResultsAndFiles) {
    const char* seed = std::getenv("MVB_PROFILE_SEED");
    // Without the variable the seed is fixed, so repeated runs of one build test the same cases. A
    // value that std::stoul cannot read makes it throw, and the test fails.
    Compare(RandomScript(seed ? static_cast<unsigned>(std::stoul(seed)) : 20261223u).Make(400));
}

}  // namespace
