#include "class_table.h"

#include <iterator>

namespace {
#include "api_classes.inc"
}  // namespace

namespace jnihost {

const ClassInfo* ApiClasses() { return kClasses; }

std::size_t ApiClassCount() { return std::size(kClasses); }

const ClassInfo* FindApiClass(std::string_view name) {
    for (const ClassInfo& c : kClasses)
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace jnihost
