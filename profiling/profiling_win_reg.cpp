/*
 * Keeps topics as registry keys below a product key, and reads and writes values through
 * short-lived TopicWinReg objects on the current key. The product key is opened on first use and
 * kept until the scope changes or the object ends; selecting a topic opens a second key below it.
 * The path of entered names is kept beside that key, because going up one level means opening the
 * path again from its start. If a topic cannot be opened, a flag keeps later calls from falling
 * back to the product key.
 */
#include "profiling/profiling_win_reg.h"

#include "base/exception.h"

namespace mvb {

ProfilingWinReg::ProfilingWinReg(std::uint32_t viewFlags) : viewFlags(viewFlags) {}

ProfilingWinReg::~ProfilingWinReg() {
    // The handles go first, while the keys they were opened from are still open.
    topics.clear();
    os::RegistryClose(topicKey);
    os::RegistryClose(baseKey);
}

// Walks from SOFTWARE through company, product and application, and through version if it is set,
// creating levels that are missing. The result is cached only on success, so after a failure the
// next call tries the whole walk again.
os::RegistryKey ProfilingWinReg::ProductKey() {
    if (baseKey) return baseKey;
    os::RegistryKey current = nullptr;
    if (os::RegistryOpen(os::RegistryRoot(machine), "SOFTWARE", os::kKeyRead | viewFlags, &current) != 0) return nullptr;
    TextList levels = {company, product, application};
    if (!version.empty()) levels.push_back(version);
    for (const String& level : levels) {
        os::RegistryKey next = nullptr;
        // Read-write access is tried first; without the right to it an existing level can still be
        // opened for reading.
        if (os::RegistryCreate(current, level.c_str(), nullptr, os::kKeyReadWrite | viewFlags, &next) != 0 &&
            os::RegistryOpen(current, level.c_str(), os::kKeyRead | viewFlags, &next) != 0)
            next = nullptr;
        // The parent is closed whether or not the next level opened, so neither the walk nor a
        // failure leaves a key behind.
        os::RegistryClose(current);
        current = next;
        if (!current) return nullptr;
    }
    baseKey = current;
    return baseKey;
}

os::RegistryKey ProfilingWinReg::CurrentKey() {
    if (topicKey) return topicKey;
    // Before any topic is selected the values belong to the product key. After a failed selection
    // null is returned instead, so that values meant for the lost topic are not written into the
    // product key.
    return topicLost ? nullptr : ProductKey();
}

// Made anew for each call, so it always works on the key that is current now. The flag is true
// where this class closes the key itself, and false for handles that are given a newly opened key.
TopicWinReg ProfilingWinReg::Values() { return TopicWinReg(cipher, CurrentKey(), viewFlags, true, String()); }

void ProfilingWinReg::CloseTopicKey() {
    os::RegistryClose(topicKey);
    // Set to null because CurrentKey and the destructor take any other value for an open key.
    topicKey = nullptr;
}

bool ProfilingWinReg::Flush() {
    if (topicKey) os::RegistryFlush(topicKey);
    if (baseKey) os::RegistryFlush(baseKey);
    return true;
}

void ProfilingWinReg::ReadString(const String& name, String& out) { Values().ReadString(name, out); }
void ProfilingWinReg::WriteString(const String& name, const String& value) { Values().WriteString(name, value); }

// Whole topics as text are not supported here: the writers do nothing, and the readers leave out
// unchanged, without clearing it.
void ProfilingWinReg::WriteTopicLines(const TextList&) {}
void ProfilingWinReg::WriteTopicText(const String&, char) {}
void ProfilingWinReg::ReadTopicLines(TextList&) {}
void ProfilingWinReg::ReadTopicText(String&, char) {}

std::uint32_t ProfilingWinReg::ReadUInt(const String& name) { return Values().ReadUInt(name); }
std::uint64_t ProfilingWinReg::ReadUInt64(const String& name) { return Values().ReadUInt64(name); }
std::int32_t ProfilingWinReg::ReadInt(const String& name) { return static_cast<std::int32_t>(ReadUInt(name)); }

void ProfilingWinReg::WriteInt(const String& name, std::int32_t value) {
    Values().WriteUInt(name, static_cast<std::uint32_t>(value));
}
void ProfilingWinReg::WriteUInt64(const String& name, std::uint64_t value) { Values().WriteUInt64(name, value); }
void ProfilingWinReg::WriteUInt(const String& name, std::uint32_t value) { Values().WriteUInt(name, value); }

void ProfilingWinReg::ReadIntArray(const String& name, std::vector<std::int32_t>& values) {
    Values().ReadIntArray(name, values);
}
void ProfilingWinReg::ReadUIntArray(const String& name, std::vector<std::uint32_t>& values) {
    Values().ReadUIntArray(name, values);
}
void ProfilingWinReg::WriteIntArray(const String& name, const std::vector<std::int32_t>& values) {
    Values().WriteIntArray(name, values);
}
void ProfilingWinReg::WriteUIntArray(const String& name, const std::vector<std::uint32_t>& values) {
    Values().WriteUIntArray(name, values);
}

bool ProfilingWinReg::IsWritable() { return writable; }
bool ProfilingWinReg::ValueExists(const String& name) { return Values().ValueExists(name); }
// True only for a topic selected with success; values directly in the product key do not count.
bool ProfilingWinReg::TopicExists() { return topicKey != nullptr; }

void ProfilingWinReg::EnumTopics(TextList& out) { Values().EnumSubTopics(out); }
void ProfilingWinReg::EnumValues(TextList& out) { Values().EnumValues(out); }

void ProfilingWinReg::SetTopic(const String& name) {
    CloseTopicKey();
    bool rw = false;
    topicKey = TopicWinReg::CreateTopicKey(ProductKey(), name, viewFlags, &rw);
    // Without read-write access, also when no key could be opened at all.
    writable = rw;
    // Set anew by each selection, so one that succeeds ends the lost state.
    topicLost = !topicKey;
    if (!topicKey) return;
    topicPath.assign(1, name);
}

void ProfilingWinReg::EnterSubTopic(const String& name) {
    // An empty name opens no key but still counts as a level, so that the matching LeaveSubTopic
    // has something to take away.
    if (name.empty()) {
        topicPath.push_back(name);
        return;
    }
    // The parent is often topicKey itself, so the sub-key must be opened before CloseTopicKey
    // closes it.
    os::RegistryKey parent = CurrentKey();
    os::RegistryKey sub = nullptr;
    if (parent && os::RegistryCreate(parent, name.c_str(), "SubKey", os::kKeyReadWrite | viewFlags, &sub) != 0 &&
        os::RegistryOpen(parent, name.c_str(), os::kKeyRead | viewFlags, &sub) != 0)
        sub = nullptr;
    CloseTopicKey();
    topicKey = sub;
    if (sub) {
        topicPath.push_back(name);
        return;
    }
    topicLost = true;
    writable = false;
}

void ProfilingWinReg::LeaveSubTopic() {
    if (topicPath.empty()) return;
    topicPath.pop_back();
    if (topicPath.empty()) {
        SetTopic(String());
        return;
    }
    // A copy, because SetTopic and EnterSubTopic both rewrite topicPath while it is being walked.
    // Leaving C in A, B, C selects A again and then enters B.
    const TextList path = topicPath;
    SetTopic(path.front());
    for (std::size_t i = 1; i < path.size(); ++i) EnterSubTopic(path[i]);
}

void ProfilingWinReg::SetScope(std::uint32_t scope) {
    // The topic key belongs to the old root: it is closed with the product key.
    CloseTopicKey();
    writable = false;
    topicLost = false;
    os::RegistryClose(baseKey);
    baseKey = nullptr;
    // Any other scope value keeps the root, but the keys are closed and the path is emptied all
    // the same.
    if (scope == ScopeMachine) machine = true;
    if (scope == ScopeUser) machine = false;
    topicPath.clear();
}

// Used at the next walk of ProductKey: while the product key is open, a new name has no effect
// until SetScope closes it.
void ProfilingWinReg::SetApplication(const String& name) { application = name; }
void ProfilingWinReg::SetProduct(const String& name) { product = name; }

// Works depth first, since the registry does not delete a key that still has sub-keys. The names
// are collected before the first deletion, because deleting during an enumeration would shift the
// positions still to come.
void ProfilingWinReg::DeleteContents(os::RegistryKey key) {
    TopicWinReg values(cipher, key, viewFlags, true, String());
    TextList names;
    values.EnumValues(names);
    for (const String& name : names) values.DeleteValue(name);
    values.EnumSubTopics(names);
    for (const String& name : names) {
        os::RegistryKey sub = nullptr;
        if (os::RegistryOpen(key, name.c_str(), os::kKeyReadWrite | viewFlags, &sub) != 0 &&
            os::RegistryOpen(key, name.c_str(), os::kKeyRead | viewFlags, &sub) != 0)
            throw Exception(1146, name);
        // The recursion may throw at any depth; each level closes its own sub-key before passing
        // the exception on.
        try {
            DeleteContents(sub);
        } catch (...) {
            os::RegistryClose(sub);
            throw;
        }
        os::RegistryClose(sub);
        if (os::RegistryDeleteKey(key, name.c_str()) != 0) throw Exception(1146, name);
    }
}

void ProfilingWinReg::DeleteTopic() {
    if (!topicKey) return;
    DeleteContents(topicKey);
    // Taken before LeaveSubTopic removes it from the path. After that call CurrentKey is the
    // parent, from which the emptied key is deleted, and the parent stays selected.
    const String name = CurrentTopic();
    LeaveSubTopic();
    if (os::RegistryDeleteKey(CurrentKey(), name.c_str()) != 0) throw Exception(1146, name);
}

void ProfilingWinReg::DeleteValue(const String& name) { Values().DeleteValue(name); }

String ProfilingWinReg::CurrentTopic() { return topicPath.empty() ? String() : topicPath.back(); }

bool ProfilingWinReg::ImportText(const void*, std::size_t) { return false; }
void ProfilingWinReg::GetText(String& out) { out.clear(); }

Topic* ProfilingWinReg::OpenRootTopic(const String& name) {
    // The handle gets a key of its own, opened below the product key, so selecting other topics
    // later does not affect it. OpenTopic does the same below the current key.
    os::RegistryKey key = TopicWinReg::CreateTopicKey(ProductKey(), name, viewFlags);
    return AddTopic(std::make_unique<TopicWinReg>(cipher, key, viewFlags, false, name));
}

Topic* ProfilingWinReg::OpenTopic(const String& name) {
    os::RegistryKey key = TopicWinReg::CreateTopicKey(CurrentKey(), name, viewFlags);
    return AddTopic(std::make_unique<TopicWinReg>(cipher, key, viewFlags, false, CurrentTopic()));
}

}  // namespace mvb
