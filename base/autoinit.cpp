/*
 * Keeps one process-wide list of entries that static initialisers add to, creates their objects in
 * registration order and later tears them down in reverse, before the singletons. A null list
 * pointer stands for no entries.
 */
#include "base/autoinit.h"

#include <vector>

#include "base/singleton.h"

namespace mvb {

namespace {
// Constant-initialised, so registrations from any static initialiser find
// it in a defined state.
std::vector<AutoInitBase*>* autoInitList = nullptr;
}  // namespace

void RegisterAutoInit(AutoInitBase* entry) {
    if (autoInitList == nullptr) autoInitList = new std::vector<AutoInitBase*>;
    autoInitList->push_back(entry);
}

void InitializeAutoInitList() {
    if (autoInitList == nullptr) return;
    for (AutoInitBase* entry : *autoInitList) entry->Initialize();
}

std::size_t AutoInitCount() { return autoInitList == nullptr ? 0 : autoInitList->size(); }

AutoInitBase* AutoInitEntry(std::size_t index) {
    return index < AutoInitCount() ? (*autoInitList)[index] : nullptr;
}

void TearDownProcessObjects() {
    if (autoInitList != nullptr) {
        for (auto it = autoInitList->rbegin(); it != autoInitList->rend(); ++it) {
            (*it)->Release();
            delete *it;
        }
        // The entries are gone by now and only the vector is left; setting the pointer to null
        // lets a second teardown skip this block.
        delete autoInitList;
        autoInitList = nullptr;
    }
    TearDownSingletons();
}

}  // namespace mvb
