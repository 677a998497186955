#include "class_table.h"

#include <iterator>

namespace {

namespace declared {
#include "api_classes.inc"
}  // namespace declared

namespace short_id_cluster {
#include "api_classes_short_idCluster.inc"
}  // namespace short_id_cluster

namespace sim {
#include "sim_classes.inc"
}  // namespace sim

struct Declaration {
    const char* name;
    const jnihost::ClassInfo* classes;
    std::size_t count;
};

const Declaration kDeclarations[] = {
    {"declared", declared::kClasses, std::size(declared::kClasses)},
    {"short-idCluster", short_id_cluster::kClasses, std::size(short_id_cluster::kClasses)},
};

const Declaration* selected = &kDeclarations[0];

}  // namespace

namespace jnihost {

bool SelectApiDeclaration(std::string_view name) {
    for (const Declaration& d : kDeclarations) {
        if (name == d.name) {
            selected = &d;
            return true;
        }
    }
    return false;
}

const char* SelectedApiDeclaration() { return selected->name; }

const ClassInfo* ApiClasses() { return selected->classes; }

std::size_t ApiClassCount() { return selected->count; }

const ClassInfo* SimClasses() { return sim::kClasses; }

std::size_t SimClassCount() { return std::size(sim::kClasses); }

const ClassInfo* FindApiClass(std::string_view name) {
    for (std::size_t i = 0; i < selected->count; ++i)
        if (name == selected->classes[i].name) return &selected->classes[i];
    return nullptr;
}

}  // namespace jnihost
