// Prints what the bridge can look up through JNI, from the bridge's own
// descriptions (ClassLookups, bridge/ids.h): linked against the bridge's
// objects, this program sees every namespace-scope description join the
// list during its static initialisation, exactly as the library does.
//
//   tz_jni_config <out.json>        the JNI description ahead-of-time Java
//                                   compilers read (jni-config.json); "-"
//                                   writes it to standard output
//   tz_jni_config --signatures      one line per looked-up member, for the
//                                   check against the compiled classes:
//                                   class TAB kind TAB name TAB signature
//                                   (kind: class, field, alternative (the
//                                   second signature of a field), method,
//                                   static)
//
// Classes, fields and methods are sorted by name (and signature), so the
// text does not depend on the order the objects were linked in; a class
// described twice is merged.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "bridge/ids.h"

namespace {

struct Members {
    std::set<std::pair<std::string, std::string>> fields;
    std::set<std::pair<std::string, std::string>> alternatives;
    std::set<std::pair<std::string, std::string>> methods;
    std::set<std::pair<std::string, std::string>> staticMethods;
};

std::map<std::string, Members> Collect() {
    std::map<std::string, Members> classes;
    for (const tzbridge::ClassLookups* c = tzbridge::ClassLookups::First(); c != nullptr; c = c->Next()) {
        Members& members = classes[c->ClassName()];
        for (std::size_t i = 0; i < c->Fields().Count(); ++i) {
            const tzbridge::FieldSpec& field = c->Fields()[i];
            members.fields.emplace(field.name, field.signature);
            if (field.alternative != nullptr) members.alternatives.emplace(field.name, field.alternative);
        }
        for (std::size_t i = 0; i < c->Methods().Count(); ++i)
            members.methods.emplace(c->Methods()[i].name, c->Methods()[i].signature);
        for (std::size_t i = 0; i < c->StaticMethods().Count(); ++i)
            members.staticMethods.emplace(c->StaticMethods()[i].name, c->StaticMethods()[i].signature);
    }
    return classes;
}

// Turns the JNI form into the Java one: java/lang/StringBuffer becomes java.lang.StringBuffer. The
// dollar sign of a nested class is kept.
std::string Dotted(const std::string& name) {
    std::string dotted = name;
    for (char& c : dotted)
        if (c == '/') c = '.';
    return dotted;
}

// The Java type names of a method descriptor's parameters; false when the
// descriptor is malformed.
bool ParameterTypes(const std::string& descriptor, std::vector<std::string>& types) {
    // Example: (J[ILjava/lang/Object;)V yields long, int[] and java.lang.Object. The return type
    // after the closing parenthesis is not looked at. On false, types may already hold the
    // parameters read so far.
    if (descriptor.empty() || descriptor[0] != '(') return false;
    std::size_t i = 1;
    while (i < descriptor.size() && descriptor[i] != ')') {
        std::size_t dims = 0;
        while (i < descriptor.size() && descriptor[i] == '[') ++dims, ++i;
        // A descriptor that ends in the middle of an array, such as "([", has no element type to
        // read.
        if (i >= descriptor.size()) return false;
        std::string name;
        switch (descriptor[i]) {
        case 'Z': name = "boolean"; break;
        case 'B': name = "byte"; break;
        case 'C': name = "char"; break;
        case 'S': name = "short"; break;
        case 'I': name = "int"; break;
        case 'J': name = "long"; break;
        case 'F': name = "float"; break;
        case 'D': name = "double"; break;
        case 'L': {
            const std::size_t end = descriptor.find(';', i);
            if (end == std::string::npos) return false;
            name = Dotted(descriptor.substr(i + 1, end - i - 1));
            // Leaves i on the semicolon, so the shared increment below steps past it just as it
            // steps past a one-letter type.
            i = end;
            break;
        }
        default:
            // This also rejects V, since void can only be a return type.
            return false;
        }
        ++i;
        for (std::size_t d = 0; d < dims; ++d) name += "[]";
        types.push_back(name);
    }
    // The loop also stops at the end of the text; only a closing parenthesis leaves i inside the
    // descriptor.
    return i < descriptor.size();
}

// Only the quote and the backslash are escaped; other characters pass through, so the text must
// hold no control characters.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Builds the whole text in memory. On false, out holds an unfinished piece that must not be
// written.
bool Json(const std::map<std::string, Members>& classes, std::string& out) {
    out = "[";
    bool firstClass = true;
    for (const auto& [name, members] : classes) {
        out += firstClass ? "\n" : ",\n";
        firstClass = false;
        out += "  {\n    \"name\": " + Quoted(Dotted(name));
        // A class without fields or methods gets no such key at all, rather than an empty list.
        if (!members.fields.empty()) {
            out += ",\n    \"fields\": [";
            bool firstField = true;
            // Only the field's name goes into the JSON; its signature appears in the --signatures
            // form alone.
            for (const auto& field : members.fields) {
                out += std::string(firstField ? "" : ",") + "\n      {\n        \"name\": " + Quoted(field.first) +
                       "\n      }";
                firstField = false;
            }
            out += "\n    ]";
        }
        // The JSON does not tell static methods from instance methods, so both are merged into one
        // sorted set, where an equal name and signature appear once.
        std::set<std::pair<std::string, std::string>> methods = members.methods;
        methods.insert(members.staticMethods.begin(), members.staticMethods.end());
        if (!methods.empty()) {
            out += ",\n    \"methods\": [";
            bool firstMethod = true;
            for (const auto& [method, signature] : methods) {
                std::vector<std::string> types;
                if (!ParameterTypes(signature, types)) {
                    std::fprintf(stderr, "tz_jni_config: %s.%s: bad signature %s\n", name.c_str(), method.c_str(),
                                 signature.c_str());
                    return false;
                }
                out += firstMethod ? "\n" : ",\n";
                firstMethod = false;
                out += "      {\n        \"name\": " + Quoted(method) + ",\n        \"parameterTypes\": [";
                for (std::size_t i = 0; i < types.size(); ++i)
                    out += std::string(i ? "," : "") + "\n          " + Quoted(types[i]);
                // A method without parameters closes its list on the same line, as
                // "parameterTypes": [].
                out += types.empty() ? "]" : "\n        ]";
                out += "\n      }";
            }
            out += "\n    ]";
        }
        out += "\n  }";
    }
    out += classes.empty() ? "]\n" : "\n]\n";
    return true;
}

std::string Signatures(const std::map<std::string, Members>& classes) {
    std::string out;
    auto line = [&](const std::string& cls, const char* kind, const std::string& name, const std::string& sig) {
        out += cls + "\t" + kind + "\t" + name + "\t" + sig + "\n";
    };
    for (const auto& [name, members] : classes) {
        line(name, "class", "", "");
        for (const auto& [field, sig] : members.fields) line(name, "field", field, sig);
        for (const auto& [field, sig] : members.alternatives) line(name, "alternative", field, sig);
        for (const auto& [method, sig] : members.methods) line(name, "method", method, sig);
        for (const auto& [method, sig] : members.staticMethods) line(name, "static", method, sig);
    }
    return out;
}

bool Write(const char* path, const std::string& text) {
    // Binary mode keeps the line ends as they are in the text on every platform.
    std::FILE* file = std::strcmp(path, "-") == 0 ? stdout : std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "tz_jni_config: cannot write %s\n", path);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered output may fail only when it is flushed, so this result counts as much as that of
    // fwrite. The step runs even after a short write, so an opened file is always closed; stdout
    // is flushed and left open.
    const bool closed = file == stdout ? std::fflush(file) == 0 : std::fclose(file) == 0;
    return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // "\n", not "\r\n", on both builds
#endif
    // Exit codes: 2 for wrong usage, 1 for a failure while collecting, building or writing, 0 for
    // success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tz_jni_config <out.json> | - | --signatures\n");
        return 2;
    }
    const std::map<std::string, Members> classes = Collect();
    // An empty list is treated as a linking mistake; otherwise the program would succeed with a
    // description that names no class.
    if (classes.empty()) {
        std::fprintf(stderr, "tz_jni_config: no lookups registered (the bridge's objects are not linked in)\n");
        return 1;
    }
    if (std::strcmp(argv[1], "--signatures") == 0) return Write("-", Signatures(classes)) ? 0 : 1;
    std::string json;
    // The text is complete before Write opens the file. Opening truncates it, so a bad signature
    // leaves an earlier output file untouched.
    return Json(classes, json) && Write(argv[1], json) ? 0 : 1;
}
