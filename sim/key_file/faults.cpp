// [Faults]: the fault rules that make an entry fail as a runtime fails, and
// the events that change the machine during a run (a box pulled, a server
// that stops answering).
//
//   FaultN = <entry>, <error>, always | call <n> | from <n> | every <n>
//   PullN  = <box name>, after <n>
//   DownN  = <server name>, after <n>
#include <algorithm>

#include "sim/entries.h"
#include "sim/key_file/reader.h"

namespace tzsim::reader {

namespace {

// The last errors of the simulated runtime by name (sim/virtual_keys.h),
// spelt as the Java layer's TzError names them.
struct ErrorName {
    const char* name;
    std::uint32_t code;
};
constexpr ErrorName kErrorNames[] = {
    {"BAD_ARGUMENT", 4},     {"MORE_DATA", 5},        {"NO_MORE_ITEMS", 17},   {"PORT_NOT_FOUND", 20},
    {"BOX_NOT_FOUND", 21},   {"ENTRY_NOT_FOUND", 22}, {"BAD_HANDLE", 23},      {"NO_MEMORY", 24},
    {"SERVER_NOT_FOUND", 25}, {"NO_FREE_USER", 26},   {"SERVER_DOWN", 27},     {"KEY_FILE", 30},
};

std::uint32_t EntryNamed(const std::string& name) {
    for (const EntryName& e : kEntryNames)
        if (name == e.name) return e.entry;
    return 0;
}

std::uint32_t ErrorNamed(const std::string& name) {
    for (const ErrorName& e : kErrorNames)
        if (name == e.name) return e.code;
    return 0;
}

// "<word> <n>" with n from min to kMax32: n, or false.
bool Counted(const Section& s, const Value& v, const std::string& text, const char* word, std::uint64_t min,
             std::uint32_t& n) {
    const std::size_t length = std::char_traits<char>::length(word);
    if (text.compare(0, length, word) != 0 || text.size() == length || (text[length] != ' ' && text[length] != '\t'))
        return false;
    n = s.Number(v.name, Trim(text.substr(length)), kMax32, min);
    return true;
}

KeyFault ReadRule(const Section& s, const Value& v) {
    const auto parts = Split(v.text, ',');
    if (parts.size() != 3)
        s.Fail(v.name, "expected entry, error, always | call <n> | from <n> | every <n>, not " + Shown(v.text));
    KeyFault fault;
    fault.entry = EntryNamed(parts[0]);
    if (fault.entry == 0)
        s.Fail(v.name, "expected the name of a runtime entry such as TzbOpen2 (not TzbGetLastError or "
                       "TzbSetLastError), not " + Shown(parts[0]));
    fault.error = ErrorNamed(parts[1]);
    if (fault.error == 0) {
        std::uint64_t number = 0;
        if (!ParseNumber(parts[1], number) || number == 0 || number > kMax32)
            s.Fail(v.name, "expected an error from 1 to 4294967295 or its name such as ENTRY_NOT_FOUND, not " +
                               Shown(parts[1]));
        fault.error = static_cast<std::uint32_t>(number);
    }
    const std::string& when = parts[2];
    if (when == "always") {
        fault.when = KeyFault::Always;
    } else if (Counted(s, v, when, "call", 1, fault.n)) {
        fault.when = KeyFault::Call;
    } else if (Counted(s, v, when, "from", 1, fault.n)) {
        fault.when = KeyFault::From;
    } else if (Counted(s, v, when, "every", 1, fault.n)) {
        fault.when = KeyFault::Every;
    } else {
        s.Fail(v.name, "expected always, call <n>, from <n> or every <n>, not " + Shown(when));
    }
    return fault;
}

// "<name>, after <n>": the name and n.
std::string ReadEvent(const Section& s, const Value& v, const char* what, std::uint32_t& after) {
    const auto parts = Split(v.text, ',');
    if (parts.size() != 2 || parts[0].empty() || !Counted(s, v, parts[1], "after", 0, after))
        s.Fail(v.name, std::string("expected ") + what + " name, after <n>, not " + Shown(v.text));
    return parts[0];
}

template <typename List>
std::size_t Named(const Section& s, const Value& v, const List& list, const std::string& name, const char* kind) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return i;
    s.Fail(v.name, std::string("expected the name of a [") + kind + " <name>] section, not " + Shown(name));
}

}  // namespace

void ReadFaults(const Section& s, KeySet& keys) {
    s.CheckNames({}, {"Fault", "Pull", "Down"});
    for (const Value* v : s.Numbered("Fault", 1, kMax32, "fault rules")) keys.faults.push_back(ReadRule(s, *v));
    for (const Value* v : s.Numbered("Pull", 1, kMax32, "pulled boxes")) {
        KeyEvent event;
        event.kind = KeyEvent::Pull;
        event.target = Named(s, *v, keys.boxes, ReadEvent(s, *v, "a box", event.after), "Box");
        keys.events.push_back(event);
    }
    for (const Value* v : s.Numbered("Down", 1, kMax32, "servers")) {
        KeyEvent event;
        event.kind = KeyEvent::Down;
        event.target = Named(s, *v, keys.servers, ReadEvent(s, *v, "a server", event.after), "Server");
        keys.events.push_back(event);
    }
    std::stable_sort(keys.events.begin(), keys.events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.after < b.after; });
}

}  // namespace tzsim::reader

namespace tzsim {

bool ParseFaultRule(const std::string& text, KeyFault& fault, std::string& error) {
    try {
        reader::Section s("Faults", 0);
        s.Add("Fault", reader::Trim(text), 0);
        fault = reader::ReadRule(s, s.Values().front());
        return true;
    } catch (const reader::BadKeyFile& e) {
        error = e.what();
    } catch (const std::exception&) {
        error = "the fault rule cannot be read";
    }
    return false;
}

}  // namespace tzsim
