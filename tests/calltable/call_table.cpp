// The table of calls (one row per call, grouped by family) and its driver.
// Plain JNI only: every class, method and field is found through the JNIEnv,
// so the same rows run in a Java virtual machine and on the JNI test host.
#include "call_table.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "class_table.h"

namespace calltable {

namespace {

using namespace std::literals;

constexpr const char* kApi = "com/morvane/TzJavaApi";
constexpr const char* kExt = "com/morvane/TzExtended";
constexpr const char* kStringBuffer = "java/lang/StringBuffer";

#define TZ_RECORD(name) "Lcom/morvane/TzJavaApi$" #name ";"

// Method descriptors of the natives.
constexpr const char kVersionString[] = "(Ljava/lang/StringBuffer;)I";
constexpr const char kOpen2[] = "(JJLjava/lang/String;JJ" TZ_RECORD(TZBOPENENTRY) ")I";
constexpr const char kOneLong[] = "(J)I";
constexpr const char kNone[] = "()I";
constexpr const char kControl[] = "(JJJI)I";
constexpr const char kIsComplete[] = "(J)Z";
constexpr const char kEnumPorts[] = "(JJLjava/lang/StringBuffer;)I";
constexpr const char kEnumServers[] = "(JLjava/lang/StringBuffer;)I";
constexpr const char kListPort[] = "(JJLjava/lang/String;" TZ_RECORD(TZBBOXLIST) ")I";
constexpr const char kQueryPort[] = "(JJLjava/lang/String;Ljava/lang/Object;)I";
constexpr const char kSetPort[] = "(JJLjava/lang/String;[BI)I";
constexpr const char kBoxConfig[] = "(JJJLjava/lang/String;" TZ_RECORD(TZBSERIAL) TZ_RECORD(TZBBOXCONFIG) ")J";
constexpr const char kBoxData[] = "(JJJLjava/lang/String;" TZ_RECORD(TZBSERIAL) TZ_RECORD(TZBBOXDATA) ")J";
constexpr const char kBoxPage[] = "(JJLjava/lang/String;" TZ_RECORD(TZBSERIAL) TZ_RECORD(TZBEXTMEM) ")J";
constexpr const char kEntryTable[] = "(JJ" TZ_RECORD(TZBBOXDATA) ")J";
constexpr const char kEntryOne[] = "(JJ" TZ_RECORD(TZBBOXENTRY) ")J";
constexpr const char kEntryOpened[] = "(JJ" TZ_RECORD(TZBOPENENTRY) ")J";
constexpr const char kQueryInfo[] = "(JJLjava/lang/Object;)I";
constexpr const char kQueryStatus[] = "(JJ" TZ_RECORD(TZBSTATUS) ")I";
constexpr const char kSystemRecord[] = "(JJ" TZ_RECORD(TZBSYSTEM) "I)I";
constexpr const char kSystemOpened[] = "(JJ" TZ_RECORD(TZBOPENENTRY) "I)I";
constexpr const char kSystemText[] = "(JJLjava/lang/Object;I)I";
constexpr const char kAllocMem[] = "(JJ)J";
constexpr const char kFreeMem[] = "(J)Z";
constexpr const char kTransfer[] = "(J[BI)J";
constexpr const char kNetServer[] = "(JJ" TZ_RECORD(TZMSERVER) ")I";
constexpr const char kNetMap[] = "(JJ" TZ_RECORD(TZMCLUSTERMAP) ")I";
constexpr const char kNetCluster[] = "(JJI" TZ_RECORD(TZMCLUSTERLIST) ")I";
constexpr const char kNetUserMap[] = "(JJI" TZ_RECORD(TZMUSERMAPLIST) ")I";
constexpr const char kNetUser[] = "(JJII" TZ_RECORD(TZMUSERLIST) ")I";

constexpr jlong kHigh = jlong{1} << 32;  // bits above the 32 the natives take

std::string RecordClass(std::string_view simple) { return std::string(kApi) + "$" + std::string(simple); }

// A text as the canonical output shows it: printable ASCII as it is (a
// quote and a backslash escaped), every other UTF-16 unit as \uXXXX.
std::string Escaped(const std::vector<jchar>& units) {
    std::string out = "\"";
    for (jchar u : units) {
        if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
            out += static_cast<char>(u);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(u));
            out += hex;
        }
    }
    return out + "\"";
}

struct Watched {
    std::string label;
    jobject object;
    std::string descriptor;
};

class Driver;

// The arguments of one call, and the objects among them whose fields are
// printed after it.
class Args {
public:
    explicit Args(Driver& d) : d(d) {}
    Args& J(jlong v) {
        jvalue x;
        x.j = v;
        values.push_back(x);
        return *this;
    }
    Args& I(jint v) {
        jvalue x;
        x.i = v;
        values.push_back(x);
        return *this;
    }
    Args& Str(std::u16string_view text);
    // An object argument; a record, array or string buffer is printed after
    // the call under "arg<n>", walked as `descriptor` says.
    Args& Obj(jobject object, std::string descriptor) {
        jvalue x;
        x.l = object;
        if (!descriptor.empty())
            watched.push_back({"arg" + std::to_string(values.size()), object, std::move(descriptor)});
        values.push_back(x);
        return *this;
    }
    Args& Null() { return Obj(nullptr, ""); }

    Driver& d;
    std::vector<jvalue> values;
    std::vector<Watched> watched;
};

// Values that later rows take from the results of earlier ones.
struct Shared {
    jlong handle = 0;       // an entry of box Design (USB)
    jlong wideHandle = 0;   // an entry of box Wide (the port with the non-ASCII name)
    jlong zeroHandle = 0;   // an entry of box Zero (the port with U+0000 in its name)
    jlong netHandle = 0;    // an entry opened through the key server
    jlong block = 0;        // a memory block of 16 bytes
    jlong bigBlock = 0;     // a memory block of 1000 bytes
};

class Driver {
public:
    explicit Driver(JNIEnv* env) : env(env) {}

    JNIEnv* const env;
    std::string out;
    Shared shared;
    jclass api = nullptr, ext = nullptr;

    void Line(const std::string& text) { out += text + "\n"; }

    // A failure of the driver itself (a class, field or object it could not
    // have): printed, so the text differs and names it.
    void Fault(const std::string& what) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        Line("!! " + what);
    }

    jclass Class(const std::string& name) {
        jclass cls = env->FindClass(name.c_str());
        if (cls == nullptr) Fault("no class " + name);
        return cls;
    }

    // A record made by its no-argument constructor, or with AllocObject.
    class Rec {
    public:
        Rec(Driver& d, std::string_view simple, bool alloc) : d(d), name(RecordClass(simple)) {
            cls = d.Class(name);
            info = jnihost::FindApiClass(name);
            if (cls == nullptr) return;
            if (alloc) {
                object = d.env->AllocObject(cls);
            } else {
                jmethodID init = d.env->GetMethodID(cls, "<init>", "()V");
                object = init != nullptr ? d.env->NewObject(cls, init) : nullptr;
            }
            if (object == nullptr) d.Fault("no object of " + name);
        }
        Rec& Set(const char* field, jlong value) {
            const char* descriptor = Descriptor(field);
            jfieldID id = Id(field, descriptor);
            if (id == nullptr) return *this;
            switch (descriptor[0]) {
            case 'J': d.env->SetLongField(object, id, value); break;
            case 'I': d.env->SetIntField(object, id, static_cast<jint>(value)); break;
            case 'S': d.env->SetShortField(object, id, static_cast<jshort>(value)); break;
            case 'B': d.env->SetByteField(object, id, static_cast<jbyte>(value)); break;
            case 'Z': d.env->SetBooleanField(object, id, value != 0 ? JNI_TRUE : JNI_FALSE); break;
            default: d.Fault(name + "." + field + " is not a number");
            }
            return *this;
        }
        Rec& Set(const char* field, jobject value) {
            jfieldID id = Id(field, Descriptor(field));
            if (id != nullptr) d.env->SetObjectField(object, id, value);
            return *this;
        }
        operator jobject() const { return object; }

    private:
        const char* Descriptor(const char* field) {
            if (info != nullptr)
                for (std::size_t i = 0; i < info->fieldCount; ++i)
                    if (std::string_view(info->fields[i].name) == field) return info->fields[i].descriptor;
            d.Fault(name + " has no field " + field + " in the class table");
            return "V";
        }
        jfieldID Id(const char* field, const char* descriptor) {
            if (object == nullptr || descriptor[0] == 'V') return nullptr;
            jfieldID id = d.env->GetFieldID(cls, field, descriptor);
            if (id == nullptr) d.Fault("no field " + name + "." + field);
            return id;
        }

        Driver& d;
        std::string name;
        jclass cls = nullptr;
        const jnihost::ClassInfo* info = nullptr;
        jobject object = nullptr;
    };

    Rec Record(std::string_view simple) { return Rec(*this, simple, false); }
    Rec Allocated(std::string_view simple) { return Rec(*this, simple, true); }

    jstring String(std::u16string_view text) {
        jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
        if (s == nullptr) Fault("no string");
        return s;
    }

    // A StringBuffer holding `text` (made empty, then appended to).
    jobject Buffer(std::u16string_view text) {
        jclass cls = Class(kStringBuffer);
        if (cls == nullptr) return nullptr;
        jmethodID init = env->GetMethodID(cls, "<init>", "()V");
        jmethodID append = env->GetMethodID(cls, "append", "(Ljava/lang/String;)Ljava/lang/StringBuffer;");
        jobject buffer = init != nullptr ? env->NewObject(cls, init) : nullptr;
        if (buffer == nullptr || append == nullptr) {
            Fault("no string buffer");
            return nullptr;
        }
        if (!text.empty()) {
            jobject self = env->CallObjectMethod(buffer, append, String(text));
            if (env->ExceptionCheck()) Fault("append failed");
            if (self != nullptr) env->DeleteLocalRef(self);
        }
        return buffer;
    }

    jbyteArray Bytes(std::vector<int> values) {
        jbyteArray array = env->NewByteArray(static_cast<jsize>(values.size()));
        if (array == nullptr) {
            Fault("no byte array");
            return nullptr;
        }
        std::vector<jbyte> bytes(values.begin(), values.end());
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), bytes.data());
        return array;
    }
    jbyteArray Filled(std::size_t count, int first, int step) {
        std::vector<int> values(count);
        for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<int>((first + step * i) & 0xFF);
        return Bytes(std::move(values));
    }
    jshortArray Shorts(std::size_t count, int fill) {
        jshortArray array = env->NewShortArray(static_cast<jsize>(count));
        if (array == nullptr) {
            Fault("no short array");
            return nullptr;
        }
        std::vector<jshort> values(count, static_cast<jshort>(fill));
        env->SetShortArrayRegion(array, 0, static_cast<jsize>(count), values.data());
        return array;
    }
    // An array of records of that class, all elements null.
    jobjectArray Array(std::string_view simple, std::size_t count) {
        jclass cls = Class(RecordClass(simple));
        jobjectArray array = cls != nullptr ? env->NewObjectArray(static_cast<jsize>(count), cls, nullptr) : nullptr;
        if (array == nullptr) Fault("no array of " + std::string(simple));
        return array;
    }
    void Element(jobjectArray array, jsize index, jobject value) {
        env->SetObjectArrayElement(array, index, value);
        if (env->ExceptionCheck()) Fault("element not stored");
    }

    // --- printing -------------------------------------------------------

    std::string Quoted(jstring s) {
        if (s == nullptr) return "null";
        const jsize length = env->GetStringLength(s);
        std::vector<jchar> units(static_cast<std::size_t>(length));
        if (length > 0) env->GetStringRegion(s, 0, length, units.data());
        return Escaped(units);
    }

    std::string BufferText(jobject buffer) {
        jclass cls = env->GetObjectClass(buffer);
        jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
        env->DeleteLocalRef(cls);
        if (toString == nullptr) {
            Fault("no StringBuffer.toString");
            return "?";
        }
        auto text = static_cast<jstring>(env->CallObjectMethod(buffer, toString));
        if (env->ExceptionCheck()) {
            Fault("StringBuffer.toString failed");
            return "?";
        }
        std::string shown = Quoted(text);
        if (text != nullptr) env->DeleteLocalRef(text);
        return shown;
    }


    // Prints `object` as `descriptor` says, under `label`: one line per
    // value, records field by field in declaration order (the class table),
    // nested records and arrays recursively.
    void Walk(const std::string& label, jobject object, const std::string& descriptor, int depth = 0) {
        if (object == nullptr) {
            Line(label + "=null");
            return;
        }
        if (depth > 8) {
            Line(label + "=...");
            return;
        }
        if (descriptor == "Ljava/lang/StringBuffer;") {
            Line(label + "=StringBuffer " + BufferText(object));
        } else if (descriptor == "Ljava/lang/String;") {
            Line(label + "=" + Quoted(static_cast<jstring>(object)));
        } else if (descriptor == "[B") {
            auto array = static_cast<jbyteArray>(object);
            std::vector<jbyte> bytes(static_cast<std::size_t>(env->GetArrayLength(array)));
            if (!bytes.empty()) env->GetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), bytes.data());
            std::string hex;
            for (jbyte b : bytes) {
                char two[4];
                std::snprintf(two, sizeof two, "%02x", static_cast<unsigned>(static_cast<std::uint8_t>(b)));
                hex += two;
            }
            Line(label + "=byte[" + std::to_string(bytes.size()) + "] " + hex);
        } else if (descriptor == "[S") {
            auto array = static_cast<jshortArray>(object);
            std::vector<jshort> shorts(static_cast<std::size_t>(env->GetArrayLength(array)));
            if (!shorts.empty()) env->GetShortArrayRegion(array, 0, static_cast<jsize>(shorts.size()), shorts.data());
            std::string list;
            for (jshort s : shorts) list += (list.empty() ? "" : ",") + std::to_string(s);
            Line(label + "=short[" + std::to_string(shorts.size()) + "] " + list);
        } else if (descriptor.size() > 2 && descriptor[0] == '[' && descriptor[1] == 'L') {
            auto array = static_cast<jobjectArray>(object);
            const jsize length = env->GetArrayLength(array);
            Line(label + "=" + descriptor.substr(descriptor.rfind('$') + 1, descriptor.size() - descriptor.rfind('$') - 2) +
                 "[" + std::to_string(length) + "]");
            for (jsize i = 0; i < length; ++i) {
                jobject element = env->GetObjectArrayElement(array, i);
                Walk(label + "[" + std::to_string(i) + "]", element, descriptor.substr(1), depth + 1);
                if (element != nullptr) env->DeleteLocalRef(element);
            }
        } else if (descriptor.size() > 2 && descriptor[0] == 'L') {
            WalkRecord(label, object, descriptor.substr(1, descriptor.size() - 2), depth);
        } else {
            Line(label + "=? " + descriptor);
        }
    }

    void WalkRecord(const std::string& label, jobject object, const std::string& className, int depth) {
        const jnihost::ClassInfo* info = jnihost::FindApiClass(className);
        jclass cls = info != nullptr ? env->FindClass(className.c_str()) : nullptr;
        if (cls == nullptr) {
            Fault("cannot walk " + className);
            return;
        }
        Line(label + "=" + className.substr(className.rfind('$') + 1));
        for (std::size_t i = 0; i < info->fieldCount; ++i) {
            const jnihost::MemberInfo& f = info->fields[i];
            if (f.isStatic) continue;
            const std::string name = label + "." + f.name;
            jfieldID id = env->GetFieldID(cls, f.name, f.descriptor);
            if (id == nullptr) {
                Fault("no field " + className + "." + f.name);
                continue;
            }
            switch (f.descriptor[0]) {
            case 'J': Line(name + "=" + std::to_string(env->GetLongField(object, id))); break;
            case 'I': Line(name + "=" + std::to_string(env->GetIntField(object, id))); break;
            case 'S': Line(name + "=" + std::to_string(env->GetShortField(object, id))); break;
            case 'B': Line(name + "=" + std::to_string(env->GetByteField(object, id))); break;
            case 'C': Line(name + "=" + std::to_string(env->GetCharField(object, id))); break;
            case 'Z': Line(name + "=" + (env->GetBooleanField(object, id) ? "true"s : "false"s)); break;
            case 'L':
            case '[': {
                jobject value = env->GetObjectField(object, id);
                Walk(name, value, f.descriptor, depth + 1);
                if (value != nullptr) env->DeleteLocalRef(value);
                break;
            }
            default: Line(name + "=? " + f.descriptor);
            }
        }
        env->DeleteLocalRef(cls);
    }

    // The most specific of the classes a native may leave pending.
    std::string ExceptionName(jthrowable thrown) {
        static const char* const kKnown[] = {
            "java/lang/ArrayIndexOutOfBoundsException", "java/lang/StringIndexOutOfBoundsException",
            "java/lang/IndexOutOfBoundsException",      "java/lang/ArrayStoreException",
            "java/lang/NegativeArraySizeException",     "java/lang/NullPointerException",
            "java/lang/ClassCastException",             "java/lang/IllegalArgumentException",
            "java/lang/NoSuchFieldError",               "java/lang/NoSuchMethodError",
            "java/lang/NoClassDefFoundError",           "java/lang/OutOfMemoryError",
            "java/lang/RuntimeException",               "java/lang/Exception",
            "java/lang/Error",                          "java/lang/Throwable"};
        for (const char* name : kKnown) {
            jclass cls = env->FindClass(name);
            if (cls == nullptr) {
                env->ExceptionClear();
                continue;
            }
            const bool is = env->IsInstanceOf(thrown, cls) == JNI_TRUE;
            env->DeleteLocalRef(cls);
            if (is) return name;
        }
        return "unknown";
    }
};

Args& Args::Str(std::u16string_view text) {
    jvalue x;
    x.l = d.String(text);
    values.push_back(x);
    return *this;
}

// Descriptors of the watched arguments.
std::string Rd(std::string_view simple) { return "L" + RecordClass(simple) + ";"; }
const std::string kSb = "Ljava/lang/StringBuffer;";

// One row of the table: its name, the native called, how its arguments are
// made, and what later rows keep of its result.
struct Row {
    const char* name;
    const char* cls;
    const char* method;
    const char* descriptor;
    void (*make)(Args&);
    void (*keep)(Shared&, jlong result);
};

// The rows. Without a key of its own a row runs against tests/calltable/
// keys.ini: ports USB, P<e acute><U+1F600>, N<U+0000>L, MANY and a port of
// 63 L; boxes Design (serial 4294967295 on USB), Wide (7, eleven entries),
// Zero (8), Many1..11 (101..111) and Long (9); key servers KEYSRV01 (three
// clusters) and V6.
const std::u16string kWidePort = u"P\u00e9\U0001F600";
const std::u16string_view kZeroPort = u"N\0L"sv;
const std::u16string kLongPort(63, u'L');

Driver::Rec Serial(Args& a, jlong serial) {
    Driver::Rec r = a.d.Record("TZBSERIAL");
    r.Set("ulSerial", serial).Set("usMask", 0x1234).Set("usReserved", -1);
    return r;
}

Driver::Rec OpenEntry(Args& a, jlong firm, jlong user, jlong serial) {
    Driver::Rec r = a.d.Record("TZBOPENENTRY");
    r.Set("flCtrl", 0x55).Set("htzbsys", 0x66).Set("lPort", -2).Set("pszPort", a.d.Buffer(u"kept"));
    r.Set("tzbsr", Serial(a, serial)).Set("usVersion", 9).Set("usEntry", 8);
    r.Set("ulFirmCode", firm).Set("ulUserCode", user);
    return r;
}

// A description record to be filled: fields set to values the call replaces.
Driver::Rec DescriptionRecord(Args& a, std::u16string_view port) {
    Driver::Rec r = a.d.Record("TZBOPENENTRY");
    r.Set("flCtrl", 0x11).Set("htzbsys", 0x22).Set("lPort", 0x33).Set("pszPort", a.d.Buffer(port));
    r.Set("tzbsr", a.d.Record("TZBSERIAL")).Set("usVersion", 0x44).Set("usEntry", 0x55);
    r.Set("ulFirmCode", 0x66).Set("ulUserCode", 0x77);
    return r;
}

jobjectArray Serials(Args& a, std::size_t count, std::size_t made) {
    jobjectArray array = a.d.Array("TZBSERIAL", count);
    for (std::size_t i = 0; i < made && array != nullptr; ++i) {
        Driver::Rec s = a.d.Record("TZBSERIAL");
        s.Set("ulSerial", 0x7000 + static_cast<jlong>(i)).Set("usMask", 0x77).Set("usReserved", 0x66);
        a.d.Element(array, static_cast<jsize>(i), s);
    }
    return array;
}

Driver::Rec BoxList(Args& a, jobjectArray serials) {
    Driver::Rec r = a.d.Record("TZBBOXLIST");
    r.Set("flCtrl", 0xABC).Set("cBox", 99).Set("usReserved", 98).Set("atzbsr", serials);
    return r;
}

Driver::Rec PortName(Args& a) {
    Driver::Rec r = a.d.Record("TZBPORTNAME");
    r.Set("flCtrl", 1).Set("lPort", 2).Set("pszPort", a.d.String(u"old"));
    return r;
}

Driver::Rec Port(Args& a) {
    Driver::Rec r = a.d.Record("TZBPORT");
    r.Set("ulAddress", 0x5A5A);
    return r;
}

Driver::Rec Config(Args& a) {
    Driver::Rec r = a.d.Record("TZBBOXCONFIG");
    r.Set("flCtrl", 1).Set("usVersion", 2).Set("usReserved", 3).Set("ulProgramCount", 4).Set("ulConfig", 5);
    r.Set("usExtMemSize", 6).Set("usAsicBuild", 7);
    return r;
}

jobjectArray Entries(Args& a, std::size_t count, std::size_t made) {
    jobjectArray array = a.d.Array("TZBBOXENTRY", count);
    for (std::size_t i = 0; i < made && array != nullptr; ++i) {
        Driver::Rec e = a.d.Record("TZBBOXENTRY");
        e.Set("flCtrl", 0xE0 + static_cast<jlong>(i)).Set("ulFirmCode", 1).Set("ulUserCode", 2);
        e.Set("ulData1", 3).Set("ulData2", 4);
        a.d.Element(array, static_cast<jsize>(i), e);
    }
    return array;
}

Driver::Rec BoxData(Args& a, jobjectArray entries) {
    Driver::Rec r = a.d.Record("TZBBOXDATA");
    r.Set("flCtrl", 0xD).Set("usVersion", 0xE).Set("cEntry", 0xF).Set("atzbbxe", entries);
    return r;
}

Driver::Rec Page(Args& a, jlong page, std::size_t signature, std::size_t data) {
    Driver::Rec r = a.d.Record("TZBEXTMEM");
    r.Set("fsCtrl", 0x100).Set("iPage", page);
    r.Set("abSignature", signature > 0 ? a.d.Filled(signature, 0x55, 0) : nullptr);
    r.Set("abData", data > 0 ? a.d.Filled(data, 0xA0, 1) : nullptr);
    return r;
}

Driver::Rec BoxEntry(Args& a) {
    Driver::Rec r = a.d.Record("TZBBOXENTRY");
    r.Set("flCtrl", 9).Set("ulFirmCode", 8).Set("ulUserCode", 7).Set("ulData1", 6).Set("ulData2", 5);
    return r;
}

Driver::Rec Version(Args& a) {
    Driver::Rec r = a.d.Record("TZBVERSION");
    r.Set("usVersion", 1).Set("usSubVersion", 2).Set("usBuild", 3).Set("usCount", 4).Set("usYear", 5);
    r.Set("bMonth", 6).Set("bDay", 7).Set("ulReserved1", 8);
    return r;
}

Driver::Rec Status(Args& a) {
    Driver::Rec r = a.d.Record("TZBSTATUS");
    r.Set("usFlags", 0x7777).Set("usDrvInt", 0x6666);
    return r;
}

Driver::Rec System(Args& a, jobject serverName) {
    Driver::Rec r = a.d.Record("TZBSYSTEM");
    r.Set("flCtrl", 0xF0).Set("pszServerName", serverName).Set("idNetUser", 1).Set("cMaxUser", 2);
    r.Set("cFreeUser", 3).Set("cbMaxData", 4).Set("cRefreshError", 5).Set("usReserved1", 6);
    return r;
}

Driver::Rec Server(Args& a, jobject address) {
    Driver::Rec r = a.d.Record("TZMSERVER");
    r.Set("ulCtrl", 1).Set("pszName", a.d.Buffer(u"name:")).Set("pszDescription", a.d.Buffer(u"")).Set("tzbia", address);
    r.Set("idUpdate", 2).Set("cAvailCluster", 3).Set("cUsedCluster", 4);
    return r;
}

Driver::Rec Address(Args& a, std::size_t words) {
    Driver::Rec r = a.d.Record("TZBIPADDR");
    r.Set("aus", words > 0 ? a.d.Shorts(words, -1) : nullptr);
    return r;
}

Driver::Rec ClusterMap(Args& a, std::size_t bytes) {
    Driver::Rec r = a.d.Record("TZMCLUSTERMAP");
    r.Set("ulCtrl", 1).Set("idUpdate", 2).Set("abMap", bytes > 0 ? a.d.Filled(bytes, 0xEE, 0) : nullptr);
    return r;
}

// A cluster array of `count` elements, element `missing` left null.
jobjectArray Clusters(Args& a, std::size_t count, std::size_t missing = SIZE_MAX, bool nameBuffers = true) {
    jobjectArray array = a.d.Array("TZMCLUSTER", count);
    for (std::size_t i = 0; i < count && array != nullptr; ++i) {
        if (i == missing) continue;
        Driver::Rec c = a.d.Record("TZMCLUSTER");
        c.Set("ulCtrl", 0xC0).Set("szName", nameBuffers ? a.d.Buffer(u"") : nullptr).Set("ulFirmCode", 1);
        c.Set("ulUserCode", 2).Set("idCluster", 3).Set("cMaxUser", 4).Set("cFreeUser", 5).Set("cFreeUserTzNet", 6);
        a.d.Element(array, static_cast<jsize>(i), c);
    }
    return array;
}

Driver::Rec ClusterList(Args& a, jobjectArray clusters) {
    Driver::Rec r = a.d.Record("TZMCLUSTERLIST");
    r.Set("ulCtrl", 1).Set("idUpdate", 2).Set("cEntry", 3).Set("cSubsequent", 4).Set("atzmclu", clusters);
    return r;
}

Driver::Rec UserList(Args& a) {
    Driver::Rec r = a.d.Record("TZMUSERLIST");
    r.Set("ulCtrl", 1).Set("idUpdate", 2);
    return r;
}

void KeepHandle(Shared& s, jlong r) { s.handle = r; }
void KeepWide(Shared& s, jlong r) { s.wideHandle = r; }
void KeepZero(Shared& s, jlong r) { s.zeroHandle = r; }
void KeepNet(Shared& s, jlong r) { s.netHandle = r; }
void KeepBlock(Shared& s, jlong r) { s.block = r; }
void KeepBigBlock(Shared& s, jlong r) { s.bigBlock = r; }

#define API(name, method, descriptor, ...) {name, kApi, method, descriptor, [](Args& a) __VA_ARGS__, nullptr}
#define API_KEEP(name, method, descriptor, keep, ...) {name, kApi, method, descriptor, [](Args& a) __VA_ARGS__, keep}
#define EXT(name, method, descriptor, ...) {name, kExt, method, descriptor, [](Args& a) __VA_ARGS__, nullptr}

const Row kRows[] = {
    // Version, last errors, versions of the runtime.
    API("version/append", "TezralJniGetVersionString", kVersionString, { a.Obj(a.d.Buffer(u"abc"), kSb); }),
    API("version/null-buffer", "TezralJniGetVersionString", kVersionString, { a.Null(); }),
    API("error/set-takes-low-32-bits", "TzbSetLastError", kOneLong, { a.J(kHigh + 7); }),
    API("error/set-all-bits", "TzbSetLastError", kOneLong, { a.J(0xFFFFFFFF); }),
    API("error/get", "TzbGetLastError", kNone, { (void)a; }),
    API("error/application-info", "TzbApplicationInfo2", kNone, { (void)a; }),
    EXT("ext/set-takes-low-32-bits", "TzxSetLastError", kOneLong, { a.J(kHigh + 33); }),
    EXT("ext/get", "TzxGetLastError", kNone, { (void)a; }),
    API("subsystem/version2", "TzbGetVersion2", kOneLong, { a.J(kHigh); }),
    API("subsystem/version3-all-bits", "TzbGetVersion3", kOneLong, { a.J(0); }),
    API("subsystem/is-complete", "TzbIsComplete", kIsComplete, { a.J(-1); }),

    // Opening entries.
    API_KEEP("open/by-arguments", "TzbOpen2", kOpen2, KeepHandle, { a.J(0).J(0).Str(u"USB").J(10).J(100).Null(); }),
    API("open/record-ignored-without-0x10", "TzbOpen2", kOpen2,
        { a.J(0).J(0).Str(u"USB").J(10).J(200).Obj(OpenEntry(a, 4711, 1, 5), Rd("TZBOPENENTRY")); }),
    API("open/by-record", "TzbOpen2", kOpen2,
        { a.J(0).J(0x10).Str(u"USB").J(0).J(0).Obj(OpenEntry(a, 4711, 1, 0xFFFFFFFF), Rd("TZBOPENENTRY")); }),
    API("open/by-record-high-bits", "TzbOpen2", kOpen2,
        { a.J(0).J(kHigh + 0x10).Str(u"USB").J(0).J(0).Obj(OpenEntry(a, kHigh + 10, kHigh + 200, -1), Rd("TZBOPENENTRY")); }),
    API("open/0x10-null-record", "TzbOpen2", kOpen2, { a.J(0).J(0x10).Str(u"USB").J(10).J(100).Null(); }),
    API("open/0x10-null-serial", "TzbOpen2", kOpen2, {
        Driver::Rec r = OpenEntry(a, 10, 100, 0);
        r.Set("tzbsr", static_cast<jobject>(nullptr));
        a.J(0).J(0x10).Str(u"USB").J(0).J(0).Obj(r, Rd("TZBOPENENTRY"));
    }),
    API("open/0x10-record-by-AllocObject", "TzbOpen2", kOpen2, {
        Driver::Rec r = a.d.Allocated("TZBOPENENTRY");
        r.Set("tzbsr", a.d.Allocated("TZBSERIAL"));
        a.J(0).J(0x10).Str(u"USB").J(10).J(100).Obj(r, Rd("TZBOPENENTRY"));
    }),
    API("open/no-such-entry", "TzbOpen2", kOpen2, { a.J(0).J(0).Str(u"USB").J(99).J(100).Null(); }),
    API("open/no-such-port", "TzbOpen2", kOpen2, { a.J(0).J(0).Str(u"COM9").J(10).J(100).Null(); }),
    API("open/port-case-matters", "TzbOpen2", kOpen2, { a.J(0).J(0).Str(u"usb").J(10).J(100).Null(); }),
    API_KEEP("open/non-ascii-port", "TzbOpen2", kOpen2, KeepWide, { a.J(0).J(0).Str(kWidePort).J(30).J(5).Null(); }),
    API("open/non-ascii-port-other-form", "TzbOpen2", kOpen2,
        { a.J(0).J(0).Str(u"Pe\u0301\U0001F600").J(30).J(5).Null(); }),
    API_KEEP("open/port-with-u0000", "TzbOpen2", kOpen2, KeepZero, { a.J(0).J(0).Str(kZeroPort).J(40).J(1).Null(); }),
    API("open/port-cut-at-u0000", "TzbOpen2", kOpen2, { a.J(0).J(0).Str(u"N").J(40).J(1).Null(); }),
    API("open/port-lone-surrogate", "TzbOpen2", kOpen2, { a.J(0).J(0).Str(u"P\xD800").J(30).J(5).Null(); }),
    API("open/port-255-characters", "TzbOpen2", kOpen2,
        { a.J(0).J(0).Str(std::u16string(255, u'\u20AC')).J(10).J(100).Null(); }),
    API("open/any-port", "TzbOpen2", kOpen2, { a.J(0).J(0).Null().J(50).J(7).Null(); }),
    API("open/serial-high-bits", "TzbOpen2", kOpen2, { a.J(kHigh + 8).J(0).Str(kZeroPort).J(40).J(1).Null(); }),
    API("open/wrong-serial", "TzbOpen2", kOpen2, { a.J(9).J(0).Str(kZeroPort).J(40).J(1).Null(); }),
    API_KEEP("open/through-server", "TzbOpen2", kOpen2, KeepNet, { a.J(0).J(0).Str(u"KEYSRV01").J(10).J(100).Null(); }),
    API("open/through-server-last-user", "TzbOpen2", kOpen2, { a.J(0).J(0).Str(u"KEYSRV01").J(60).J(1).Null(); }),
    API("open/through-server-no-free-user", "TzbOpen2", kOpen2, { a.J(0).J(0).Str(u"KEYSRV01").J(60).J(1).Null(); }),
    API("control/64-bit-value", "TzbControlSystem2", kControl,
        { a.J(a.d.shared.handle + kHigh).J(0).J(0x1122334455667788).I(-1); }),
    API("control/bad-handle", "TzbControlSystem2", kControl, { a.J(0x12345).J(0).J(0).I(0); }),

    // Ports and servers.
    API("ports/enum-0", "TzbEnumPorts2", kEnumPorts, { a.J(0).J(0).Obj(a.d.Buffer(u"old text"), kSb); }),
    API("ports/enum-1-non-ascii", "TzbEnumPorts2", kEnumPorts, { a.J(1).J(0).Obj(a.d.Buffer(u""), kSb); }),
    API("ports/enum-2-u0000", "TzbEnumPorts2", kEnumPorts, { a.J(2).J(0).Obj(a.d.Buffer(u""), kSb); }),
    API("ports/enum-index-high-bits", "TzbEnumPorts2", kEnumPorts, { a.J(kHigh + 3).J(-1).Obj(a.d.Buffer(u""), kSb); }),
    API("ports/enum-past-last", "TzbEnumPorts2", kEnumPorts, { a.J(5).J(0).Obj(a.d.Buffer(u"old"), kSb); }),
    API("ports/enum-null-buffer", "TzbEnumPorts2", kEnumPorts, { a.J(0).J(0).Null(); }),
    API("ports/enum-255-byte-text", "TzbEnumPorts2", kEnumPorts,
        { a.J(0).J(0).Obj(a.d.Buffer(std::u16string(255, u'x')), kSb); }),
    API("ports/enum-256-byte-text", "TzbEnumPorts2", kEnumPorts,
        { a.J(0).J(0).Obj(a.d.Buffer(std::u16string(256, u'x')), kSb); }),
    API("ports/enum-255-bytes-of-e-acute", "TzbEnumPorts2", kEnumPorts,
        { a.J(0).J(0).Obj(a.d.Buffer(std::u16string(127, u'\u00e9') + u"x"), kSb); }),
    API("ports/enum-256-bytes-of-e-acute", "TzbEnumPorts2", kEnumPorts,
        { a.J(0).J(0).Obj(a.d.Buffer(std::u16string(128, u'\u00e9')), kSb); }),
    API("ports/enum-252-bytes-of-surrogates", "TzbEnumPorts2", kEnumPorts, {
        std::u16string text;
        for (int i = 0; i < 42; ++i) text += u"\U0001F600";
        a.J(0).J(0).Obj(a.d.Buffer(text), kSb);
    }),
    API("ports/enum-258-bytes-of-surrogates", "TzbEnumPorts2", kEnumPorts, {
        std::u16string text;
        for (int i = 0; i < 43; ++i) text += u"\U0001F600";
        a.J(0).J(0).Obj(a.d.Buffer(text), kSb);
    }),
    API("ports/enum-u0000-in-buffer", "TzbEnumPorts2", kEnumPorts,
        { a.J(1).J(0).Obj(a.d.Buffer(std::u16string(200, u'\0')), kSb); }),
    API("servers/enum-0", "TzbEnumServers2", kEnumServers, { a.J(0).Obj(a.d.Buffer(u"old"), kSb); }),
    API("servers/enum-1", "TzbEnumServers2", kEnumServers, { a.J(kHigh + 1).Obj(a.d.Buffer(u""), kSb); }),
    API("servers/enum-past-last", "TzbEnumServers2", kEnumServers, { a.J(2).Obj(a.d.Buffer(u"old"), kSb); }),
    API("servers/enum-null-buffer", "TzbEnumServers2", kEnumServers, { a.J(1).Null(); }),
    API("servers/enum-256-byte-text", "TzbEnumServers2", kEnumServers,
        { a.J(0).Obj(a.d.Buffer(std::u16string(86, u'\u20AC')), kSb); }),

    API("listport/creates-null-elements", "TzbListPort2", kListPort,
        { a.J(0).J(0).Str(u"USB").Obj(BoxList(a, Serials(a, 3, 0)), Rd("TZBBOXLIST")); }),
    API("listport/control-masked", "TzbListPort2", kListPort,
        { a.J(-1).J(0xFF).Str(kWidePort).Obj(BoxList(a, Serials(a, 2, 1)), Rd("TZBBOXLIST")); }),
    API("listport/eleven-boxes-twelve-elements", "TzbListPort2", kListPort,
        { a.J(0).J(0).Str(u"MANY").Obj(BoxList(a, Serials(a, 12, 2)), Rd("TZBBOXLIST")); }),
    API("listport/empty-array", "TzbListPort2", kListPort,
        { a.J(0).J(0).Str(u"MANY").Obj(BoxList(a, Serials(a, 0, 0)), Rd("TZBBOXLIST")); }),
    API("listport/u0000-port", "TzbListPort2", kListPort,
        { a.J(0).J(0).Str(kZeroPort).Obj(BoxList(a, Serials(a, 1, 1)), Rd("TZBBOXLIST")); }),
    API("listport/no-such-port", "TzbListPort2", kListPort,
        { a.J(0).J(0).Str(u"COM9").Obj(BoxList(a, Serials(a, 2, 2)), Rd("TZBBOXLIST")); }),
    API("listport/null-port", "TzbListPort2", kListPort,
        { a.J(0).J(0).Null().Obj(BoxList(a, Serials(a, 1, 0)), Rd("TZBBOXLIST")); }),
    API("listport/null-list", "TzbListPort2", kListPort, { a.J(0).J(0).Str(u"USB").Null(); }),
    API("listport/null-array", "TzbListPort2", kListPort,
        { a.J(0).J(0).Str(u"USB").Obj(BoxList(a, nullptr), Rd("TZBBOXLIST")); }),

    API("queryport/name-by-text", "TzbQueryPort2", kQueryPort,
        { a.J(0).J(0x10).Str(kWidePort).Obj(PortName(a), Rd("TZBPORTNAME")); }),
    API("queryport/name-by-number", "TzbQueryPort2", kQueryPort,
        { a.J(0x7FFFFFFF).J(0x10).Null().Obj(PortName(a), Rd("TZBPORTNAME")); }),
    API("queryport/name-number-high-bits", "TzbQueryPort2", kQueryPort,
        { a.J(-kHigh + 1).J(kHigh + 0x10).Null().Obj(PortName(a), Rd("TZBPORTNAME")); }),
    API("queryport/text-form", "TzbQueryPort2", kQueryPort, { a.J(0).J(0x20).Str(u"USB").Obj(a.d.Buffer(u"abc"), kSb); }),
    API("queryport/text-form-null-buffer", "TzbQueryPort2", kQueryPort, { a.J(0).J(0x20).Str(u"USB").Null(); }),
    API("queryport/address", "TzbQueryPort2", kQueryPort, { a.J(0).J(0).Str(kWidePort).Obj(Port(a), Rd("TZBPORT")); }),
    API("queryport/address-by-number", "TzbQueryPort2", kQueryPort,
        { a.J(0x7FFFFFFF).J(0).Null().Obj(Port(a), Rd("TZBPORT")); }),
    API("queryport/name-form-given-TZBPORT", "TzbQueryPort2", kQueryPort,
        { a.J(0).J(0x10).Str(u"USB").Obj(Port(a), Rd("TZBPORT")); }),
    API("queryport/address-form-given-buffer", "TzbQueryPort2", kQueryPort,
        { a.J(0).J(0).Str(u"USB").Obj(a.d.Buffer(u"abc"), kSb); }),
    API("queryport/name-form-null-out", "TzbQueryPort2", kQueryPort, { a.J(0).J(0x10).Str(u"USB").Null(); }),
    API("queryport/no-such-port", "TzbQueryPort2", kQueryPort,
        { a.J(0).J(0x10).Str(u"COM9").Obj(PortName(a), Rd("TZBPORTNAME")); }),

    API("setport/address", "TzbSetPort2", kSetPort,
        { a.J(0).J(0xFF).Str(u"USB").Obj(a.d.Bytes({0x78, 0x56, 0x34, 0x12, 0x99}), "[B").I(4); }),
    API("setport/address-read-back", "TzbQueryPort2", kQueryPort, { a.J(0).J(0).Str(u"USB").Obj(Port(a), Rd("TZBPORT")); }),
    API("setport/short-for-the-runtime", "TzbSetPort2", kSetPort,
        { a.J(0).J(0).Str(u"USB").Obj(a.d.Bytes({1, 2}), "[B").I(2); }),
    API("setport/size-beyond-array", "TzbSetPort2", kSetPort,
        { a.J(0).J(0).Str(u"USB").Obj(a.d.Bytes({1, 2}), "[B").I(4); }),
    API("setport/huge-size", "TzbSetPort2", kSetPort,
        { a.J(0).J(0).Str(u"USB").Obj(a.d.Bytes({1, 2, 3, 4}), "[B").I(0x7FFFFFFF); }),
    API("setport/negative-size", "TzbSetPort2", kSetPort,
        { a.J(0).J(0).Str(u"USB").Obj(a.d.Bytes({1, 2, 3, 4}), "[B").I(-1); }),
    API("setport/null-data", "TzbSetPort2", kSetPort, { a.J(0).J(0).Str(u"USB").Null().I(4); }),

    // Boxes and entries.
    API("listbox/config", "TzbListBox2", kBoxConfig,
        { a.J(0).J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Obj(Config(a), Rd("TZBBOXCONFIG")); }),
    API("listbox/config-port-by-number", "TzbListBox2", kBoxConfig, {
        a.J(0).J(0x8).J(0x7FFF00010001).Str(u"ignored").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL"));
        a.Obj(Config(a), Rd("TZBBOXCONFIG"));
    }),
    API("listbox/config-non-ascii-port", "TzbListBox2", kBoxConfig,
        { a.J(0).J(0).J(0).Str(kWidePort).Obj(Serial(a, kHigh + 7), Rd("TZBSERIAL")).Obj(Config(a), Rd("TZBBOXCONFIG")); }),
    API("listbox/config-no-such-box", "TzbListBox2", kBoxConfig,
        { a.J(0).J(0).J(0).Str(u"USB").Obj(Serial(a, 5), Rd("TZBSERIAL")).Obj(Config(a), Rd("TZBBOXCONFIG")); }),
    API("listbox/config-null-serial", "TzbListBox2", kBoxConfig,
        { a.J(0).J(0).J(0).Str(u"USB").Null().Obj(Config(a), Rd("TZBBOXCONFIG")); }),
    API("listbox/config-null-config", "TzbListBox2", kBoxConfig,
        { a.J(0).J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Null(); }),
    API("listbox/config-by-AllocObject", "TzbListBox2", kBoxConfig, {
        Driver::Rec serial = a.d.Allocated("TZBSERIAL");
        serial.Set("ulSerial", 8);
        a.J(0).J(0).J(0).Str(kZeroPort).Obj(serial, Rd("TZBSERIAL")).Obj(a.d.Allocated("TZBBOXCONFIG"), Rd("TZBBOXCONFIG"));
    }),
    API("listbox/table-null-array", "TzbListBox2", kBoxData,
        { a.J(0).J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Obj(BoxData(a, nullptr), Rd("TZBBOXDATA")); }),
    API("listbox/table-short-array-replaced", "TzbListBox2", kBoxData, {
        a.J(0).J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL"));
        a.Obj(BoxData(a, Entries(a, 3, 1)), Rd("TZBBOXDATA"));
    }),
    API("listbox/table-ten-nulls", "TzbListBox2", kBoxData, {
        a.J(0).J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL"));
        a.Obj(BoxData(a, Entries(a, 10, 0)), Rd("TZBBOXDATA"));
    }),
    API("listbox/table-twelve-made", "TzbListBox2", kBoxData, {
        a.J(0).J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL"));
        a.Obj(BoxData(a, Entries(a, 12, 12)), Rd("TZBBOXDATA"));
    }),
    API("listbox/table-eleven-entries", "TzbListBox2", kBoxData, {
        a.J(0).J(0).J(0).Str(kWidePort).Obj(Serial(a, 7), Rd("TZBSERIAL"));
        a.Obj(BoxData(a, Entries(a, 10, 0)), Rd("TZBBOXDATA"));
    }),
    API("listbox/table-null-data", "TzbListBox2", kBoxData,
        { a.J(0).J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Null(); }),
    API("listbox/page-1", "TzbListBox2", kBoxPage,
        { a.J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Obj(Page(a, 1, 8, 32), Rd("TZBEXTMEM")); }),
    API("listbox/page-longer-arrays", "TzbListBox2", kBoxPage,
        { a.J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Obj(Page(a, 0, 10, 40), Rd("TZBEXTMEM")); }),
    API("listbox/page-short-signature", "TzbListBox2", kBoxPage,
        { a.J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Obj(Page(a, 0, 7, 32), Rd("TZBEXTMEM")); }),
    API("listbox/page-short-data", "TzbListBox2", kBoxPage,
        { a.J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Obj(Page(a, 0, 8, 31), Rd("TZBEXTMEM")); }),
    API("listbox/page-null-arrays", "TzbListBox2", kBoxPage,
        { a.J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Obj(Page(a, 0, 0, 0), Rd("TZBEXTMEM")); }),
    API("listbox/page-missing", "TzbListBox2", kBoxPage,
        { a.J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Obj(Page(a, 5, 8, 32), Rd("TZBEXTMEM")); }),
    API("listbox/page-port-cut-at-63-bytes", "TzbListBox2", kBoxPage,
        { a.J(0).J(0).Str(std::u16string(70, u'L')).Obj(Serial(a, 9), Rd("TZBSERIAL")).Obj(Page(a, 0, 8, 32), Rd("TZBEXTMEM")); }),
    API("listbox/page-port-cut-inside-character", "TzbListBox2", kBoxPage, {
        a.J(0).J(0).Str(std::u16string(62, u'L') + u"\u00e9").Obj(Serial(a, 9), Rd("TZBSERIAL"));
        a.Obj(Page(a, 0, 8, 32), Rd("TZBEXTMEM"));
    }),
    API("listbox/page-null-port", "TzbListBox2", kBoxPage,
        { a.J(0).J(0).Null().Obj(Serial(a, 9), Rd("TZBSERIAL")).Obj(Page(a, 0, 8, 32), Rd("TZBEXTMEM")); }),
    API("listbox/page-null-page", "TzbListBox2", kBoxPage,
        { a.J(0).J(0).Str(u"USB").Obj(Serial(a, 0xFFFFFFFF), Rd("TZBSERIAL")).Null(); }),

    API("queryentry/table", "TzbQueryEntry2", kEntryTable,
        { a.J(a.d.shared.handle).J(0).Obj(BoxData(a, nullptr), Rd("TZBBOXDATA")); }),
    API("queryentry/table-eleven-entries", "TzbQueryEntry2", kEntryTable,
        { a.J(a.d.shared.wideHandle).J(0).Obj(BoxData(a, Entries(a, 10, 1)), Rd("TZBBOXDATA")); }),
    API("queryentry/table-null-data", "TzbQueryEntry2", kEntryTable, { a.J(a.d.shared.handle).J(0).Null(); }),
    API("queryentry/one", "TzbQueryEntry2", kEntryOne, { a.J(a.d.shared.handle).J(0).Obj(BoxEntry(a), Rd("TZBBOXENTRY")); }),
    API("queryentry/one-handle-high-bits", "TzbQueryEntry2", kEntryOne,
        { a.J(a.d.shared.wideHandle + 0xABCD * kHigh).J(0).Obj(BoxEntry(a), Rd("TZBBOXENTRY")); }),
    API("queryentry/one-bad-handle", "TzbQueryEntry2", kEntryOne, { a.J(0x10000FFF).J(0).Obj(BoxEntry(a), Rd("TZBBOXENTRY")); }),
    API("queryentry/one-null-entry", "TzbQueryEntry2", kEntryOne, { a.J(a.d.shared.handle).J(0).Null(); }),
    API("queryentry/opened", "TzbQueryEntry2", kEntryOpened,
        { a.J(a.d.shared.handle).J(0).Obj(DescriptionRecord(a, u"old"), Rd("TZBOPENENTRY")); }),
    API("queryentry/opened-non-ascii-port", "TzbQueryEntry2", kEntryOpened,
        { a.J(a.d.shared.wideHandle).J(0).Obj(DescriptionRecord(a, u"old"), Rd("TZBOPENENTRY")); }),
    API("queryentry/opened-u0000-port", "TzbQueryEntry2", kEntryOpened,
        { a.J(a.d.shared.zeroHandle).J(0).Obj(DescriptionRecord(a, u""), Rd("TZBOPENENTRY")); }),
    API("queryentry/opened-through-server", "TzbQueryEntry2", kEntryOpened,
        { a.J(a.d.shared.netHandle).J(0).Obj(DescriptionRecord(a, u""), Rd("TZBOPENENTRY")); }),
    API("queryentry/opened-null-buffer", "TzbQueryEntry2", kEntryOpened, {
        Driver::Rec r = DescriptionRecord(a, u"");
        r.Set("pszPort", static_cast<jobject>(nullptr));
        a.J(a.d.shared.handle).J(0).Obj(r, Rd("TZBOPENENTRY"));
    }),
    API("queryentry/opened-null-serial", "TzbQueryEntry2", kEntryOpened, {
        Driver::Rec r = DescriptionRecord(a, u"old");
        r.Set("tzbsr", static_cast<jobject>(nullptr));
        a.J(a.d.shared.handle).J(0).Obj(r, Rd("TZBOPENENTRY"));
    }),
    API("queryentry/opened-0x10-refused", "TzbQueryEntry2", kEntryOpened,
        { a.J(a.d.shared.handle).J(0x10).Obj(DescriptionRecord(a, u"old"), Rd("TZBOPENENTRY")); }),
    API("queryentry/opened-0x20-refused", "TzbQueryEntry2", kEntryOpened,
        { a.J(a.d.shared.handle).J(0x20).Obj(DescriptionRecord(a, u"old"), Rd("TZBOPENENTRY")); }),
    API("queryentry/opened-null-record", "TzbQueryEntry2", kEntryOpened, { a.J(a.d.shared.handle).J(0).Null(); }),

    // System, information and status.
    API("info/library-version", "TzbQueryInfo2", kQueryInfo, { a.J(0).J(0x14).Obj(Version(a), Rd("TZBVERSION")); }),
    API("info/library-version-without-0x10", "TzbQueryInfo2", kQueryInfo,
        { a.J(0).J(0x4).Obj(Version(a), Rd("TZBVERSION")); }),
    API("info/runtime-version", "TzbQueryInfo2", kQueryInfo, { a.J(0).J(0x12).Obj(Version(a), Rd("TZBVERSION")); }),
    API("info/runtime-version-both-low-bits", "TzbQueryInfo2", kQueryInfo,
        { a.J(0).J(0x13).Obj(Version(a), Rd("TZBVERSION")); }),
    API("info/version-null-record", "TzbQueryInfo2", kQueryInfo, { a.J(0).J(0x10).Null(); }),
    API("info/version-form-given-buffer", "TzbQueryInfo2", kQueryInfo, { a.J(0).J(0x10).Obj(a.d.Buffer(u"abc"), kSb); }),
    API("info/text", "TzbQueryInfo2", kQueryInfo, { a.J(0).J(0).Obj(a.d.Buffer(u"old"), kSb); }),
    API("info/text-null-buffer", "TzbQueryInfo2", kQueryInfo, { a.J(0).J(0).Null(); }),
    API("info/text-given-record", "TzbQueryInfo2", kQueryInfo, { a.J(0).J(0).Obj(Version(a), Rd("TZBVERSION")); }),
    API("info/text-256-bytes", "TzbQueryInfo2", kQueryInfo,
        { a.J(0).J(0).Obj(a.d.Buffer(std::u16string(128, u'\u03A9')), kSb); }),

    API("status/local", "TzbQueryStatus2", kQueryStatus, { a.J(a.d.shared.handle).J(0).Obj(Status(a), Rd("TZBSTATUS")); }),
    API("status/through-server", "TzbQueryStatus2", kQueryStatus,
        { a.J(a.d.shared.netHandle).J(-1).Obj(Status(a), Rd("TZBSTATUS")); }),
    API("status/bad-handle", "TzbQueryStatus2", kQueryStatus, { a.J(0).J(0).Obj(Status(a), Rd("TZBSTATUS")); }),
    API("status/null-status", "TzbQueryStatus2", kQueryStatus, { a.J(a.d.shared.handle).J(0).Null(); }),

    API("system/record-local", "TzbQuerySystem2", kSystemRecord,
        { a.J(a.d.shared.handle).J(0).Obj(System(a, a.d.Buffer(u"was:")), Rd("TZBSYSTEM")).I(0); }),
    API("system/record-through-server", "TzbQuerySystem2", kSystemRecord,
        { a.J(a.d.shared.netHandle).J(0).Obj(System(a, a.d.Buffer(u"was:")), Rd("TZBSYSTEM")).I(-1); }),
    API("system/record-null-buffer", "TzbQuerySystem2", kSystemRecord,
        { a.J(a.d.shared.netHandle).J(0).Obj(System(a, nullptr), Rd("TZBSYSTEM")).I(0); }),
    API("system/record-null-record", "TzbQuerySystem2", kSystemRecord, { a.J(a.d.shared.handle).J(0).Null().I(0); }),
    API("system/opened-entry", "TzbQuerySystem2", kSystemOpened,
        { a.J(a.d.shared.wideHandle).J(0).Obj(DescriptionRecord(a, u"was:"), Rd("TZBOPENENTRY")).I(0); }),
    API("system/opened-entry-null-serial", "TzbQuerySystem2", kSystemOpened, {
        Driver::Rec r = DescriptionRecord(a, u"was:");
        r.Set("tzbsr", static_cast<jobject>(nullptr));
        a.J(a.d.shared.handle).J(0).Obj(r, Rd("TZBOPENENTRY")).I(0);
    }),
    API("system/text", "TzbQuerySystem2", kSystemText,
        { a.J(a.d.shared.wideHandle).J(0).Obj(a.d.Buffer(u"old"), kSb).I(0); }),
    API("system/text-through-server", "TzbQuerySystem2", kSystemText,
        { a.J(a.d.shared.netHandle).J(0).Obj(a.d.Buffer(u""), kSb).I(0); }),
    API("system/text-null-buffer", "TzbQuerySystem2", kSystemText, { a.J(a.d.shared.handle).J(0).Null().I(0); }),
    API("system/text-given-record", "TzbQuerySystem2", kSystemText,
        { a.J(a.d.shared.handle).J(0).Obj(Status(a), Rd("TZBSTATUS")).I(0); }),
    API("system/bad-handle", "TzbQuerySystem2", kSystemText, { a.J(0x10000FFF).J(0).Obj(a.d.Buffer(u"old"), kSb).I(0); }),

    // Memory blocks.
    API_KEEP("memory/alloc-16", "TzbAllocMem", kAllocMem, KeepBlock, { a.J(16).J(0); }),
    API_KEEP("memory/alloc-1000", "TzbAllocMem", kAllocMem, KeepBigBlock, { a.J(kHigh + 1000).J(-1); }),
    API("memory/alloc-zero", "TzbAllocMem", kAllocMem, { a.J(0).J(0); }),
    API("memory/alloc-too-large", "TzbAllocMem", kAllocMem, { a.J(65537).J(0); }),
    API("memory/write", "TzbWriteMem", kTransfer, { a.J(a.d.shared.block).Obj(a.d.Filled(16, 0xF0, 1), "[B").I(16); }),
    API("memory/write-part", "TzbWriteMem", kTransfer, { a.J(a.d.shared.block).Obj(a.d.Filled(16, 0x10, 1), "[B").I(4); }),
    API("memory/write-more-than-block", "TzbWriteMem", kTransfer,
        { a.J(a.d.shared.block).Obj(a.d.Filled(20, 1, 1), "[B").I(20); }),
    API("memory/write-beyond-array", "TzbWriteMem", kTransfer, { a.J(a.d.shared.block).Obj(a.d.Filled(4, 1, 1), "[B").I(8); }),
    API("memory/write-huge-size", "TzbWriteMem", kTransfer,
        { a.J(a.d.shared.block).Obj(a.d.Filled(4, 1, 1), "[B").I(0x1000000); }),
    API("memory/write-negative-size", "TzbWriteMem", kTransfer,
        { a.J(a.d.shared.block).Obj(a.d.Filled(4, 1, 1), "[B").I(-5); }),
    API("memory/write-null-array", "TzbWriteMem", kTransfer, { a.J(a.d.shared.block).Null().I(4); }),
    API("memory/write-large", "TzbWriteMem", kTransfer,
        { a.J(a.d.shared.bigBlock + kHigh).Obj(a.d.Filled(1000, 3, 7), "[B").I(1000); }),
    API("memory/write-bad-handle", "TzbWriteMem", kTransfer, { a.J(0x20000FFF).Obj(a.d.Filled(4, 1, 1), "[B").I(4); }),
    API("memory/read", "TzbReadMem", kTransfer, { a.J(a.d.shared.block).Obj(a.d.Filled(16, 0x77, 0), "[B").I(16); }),
    API("memory/read-into-longer-array", "TzbReadMem", kTransfer,
        { a.J(a.d.shared.block).Obj(a.d.Filled(24, 0x77, 0), "[B").I(20); }),
    API("memory/read-zero-size", "TzbReadMem", kTransfer, { a.J(a.d.shared.block).Obj(a.d.Filled(4, 0x77, 0), "[B").I(0); }),
    API("memory/read-beyond-array", "TzbReadMem", kTransfer,
        { a.J(a.d.shared.block).Obj(a.d.Filled(4, 0x77, 0), "[B").I(16); }),
    API("memory/read-huge-size", "TzbReadMem", kTransfer,
        { a.J(a.d.shared.block).Obj(a.d.Filled(4, 0x77, 0), "[B").I(0x1000000); }),
    API("memory/read-negative-size", "TzbReadMem", kTransfer,
        { a.J(a.d.shared.block).Obj(a.d.Filled(4, 0x77, 0), "[B").I(-1); }),
    API("memory/read-null-array", "TzbReadMem", kTransfer, { a.J(a.d.shared.block).Null().I(4); }),
    API("memory/read-large", "TzbReadMem", kTransfer,
        { a.J(a.d.shared.bigBlock).Obj(a.d.Filled(1000, 0, 0), "[B").I(1000); }),
    API("memory/read-large-into-longer-array", "TzbReadMem", kTransfer,
        { a.J(a.d.shared.bigBlock).Obj(a.d.Filled(1100, 0x77, 0), "[B").I(1050); }),
    API("memory/read-bad-handle", "TzbReadMem", kTransfer, { a.J(0x20000FFF).Obj(a.d.Filled(8, 0x77, 0), "[B").I(8); }),
    API("memory/free", "TzbFreeMem", kFreeMem, { a.J(a.d.shared.block + kHigh); }),
    API("memory/free-again", "TzbFreeMem", kFreeMem, { a.J(a.d.shared.block); }),
    API("memory/read-freed", "TzbReadMem", kTransfer, { a.J(a.d.shared.block).Obj(a.d.Filled(4, 0x77, 0), "[B").I(4); }),
    API("memory/free-large", "TzbFreeMem", kFreeMem, { a.J(a.d.shared.bigBlock); }),

    // Network monitoring.
    API("monitor/server", "TzmQueryNetServer", kNetServer, { a.J(0).J(0).Obj(Server(a, Address(a, 8)), Rd("TZMSERVER")); }),
    API("monitor/server-v6-long-address", "TzmQueryNetServer", kNetServer,
        { a.J(kHigh + 1).J(0).Obj(Server(a, Address(a, 10)), Rd("TZMSERVER")); }),
    API("monitor/server-0x10-refused", "TzmQueryNetServer", kNetServer,
        { a.J(0).J(0x10).Obj(Server(a, Address(a, 8)), Rd("TZMSERVER")); }),
    API("monitor/server-short-address", "TzmQueryNetServer", kNetServer,
        { a.J(0).J(0).Obj(Server(a, Address(a, 7)), Rd("TZMSERVER")); }),
    API("monitor/server-null-words", "TzmQueryNetServer", kNetServer,
        { a.J(0).J(0).Obj(Server(a, Address(a, 0)), Rd("TZMSERVER")); }),
    API("monitor/server-null-address", "TzmQueryNetServer", kNetServer, { a.J(0).J(0).Obj(Server(a, nullptr), Rd("TZMSERVER")); }),
    API("monitor/server-null-name-buffers", "TzmQueryNetServer", kNetServer, {
        Driver::Rec r = Server(a, Address(a, 8));
        r.Set("pszName", static_cast<jobject>(nullptr)).Set("pszDescription", static_cast<jobject>(nullptr));
        a.J(0).J(0).Obj(r, Rd("TZMSERVER"));
    }),
    API("monitor/server-null-record", "TzmQueryNetServer", kNetServer, { a.J(0).J(0).Null(); }),
    API("monitor/server-missing", "TzmQueryNetServer", kNetServer, { a.J(2).J(0).Obj(Server(a, Address(a, 8)), Rd("TZMSERVER")); }),
    API("monitor/map", "TzmQueryNetServer", kNetMap, { a.J(0).J(0x10).Obj(ClusterMap(a, 6), Rd("TZMCLUSTERMAP")); }),
    API("monitor/map-without-0x10", "TzmQueryNetServer", kNetMap, { a.J(0).J(0).Obj(ClusterMap(a, 6), Rd("TZMCLUSTERMAP")); }),
    API("monitor/map-short-array", "TzmQueryNetServer", kNetMap, { a.J(0).J(0x10).Obj(ClusterMap(a, 3), Rd("TZMCLUSTERMAP")); }),
    API("monitor/map-null-array", "TzmQueryNetServer", kNetMap, { a.J(0).J(0x10).Obj(ClusterMap(a, 0), Rd("TZMCLUSTERMAP")); }),
    API("monitor/map-null-record", "TzmQueryNetServer", kNetMap, { a.J(0).J(0x10).Null(); }),
    API("monitor/clusters", "TzmQueryNetCluster", kNetCluster,
        { a.J(0).J(0).I(0).Obj(ClusterList(a, Clusters(a, 4)), Rd("TZMCLUSTERLIST")); }),
    API("monitor/clusters-from-third", "TzmQueryNetCluster", kNetCluster,
        { a.J(0).J(0).I(2).Obj(ClusterList(a, Clusters(a, 1)), Rd("TZMCLUSTERLIST")); }),
    API("monitor/clusters-past-last", "TzmQueryNetCluster", kNetCluster,
        { a.J(0).J(0).I(7).Obj(ClusterList(a, Clusters(a, 1)), Rd("TZMCLUSTERLIST")); }),
    API("monitor/clusters-negative-first", "TzmQueryNetCluster", kNetCluster,
        { a.J(0).J(0).I(-1).Obj(ClusterList(a, Clusters(a, 1)), Rd("TZMCLUSTERLIST")); }),
    API("monitor/clusters-short-array", "TzmQueryNetCluster", kNetCluster,
        { a.J(0).J(0).I(0).Obj(ClusterList(a, Clusters(a, 2)), Rd("TZMCLUSTERLIST")); }),
    API("monitor/clusters-null-element", "TzmQueryNetCluster", kNetCluster,
        { a.J(0).J(0).I(0).Obj(ClusterList(a, Clusters(a, 3, 1)), Rd("TZMCLUSTERLIST")); }),
    API("monitor/clusters-null-name-buffers", "TzmQueryNetCluster", kNetCluster,
        { a.J(0).J(0).I(0).Obj(ClusterList(a, Clusters(a, 3, SIZE_MAX, false)), Rd("TZMCLUSTERLIST")); }),
    API("monitor/clusters-null-array", "TzmQueryNetCluster", kNetCluster,
        { a.J(0).J(0).I(0).Obj(ClusterList(a, nullptr), Rd("TZMCLUSTERLIST")); }),
    API("monitor/clusters-0x10-refused", "TzmQueryNetCluster", kNetCluster,
        { a.J(0).J(0x10).I(0).Obj(ClusterList(a, Clusters(a, 3)), Rd("TZMCLUSTERLIST")); }),
    API("monitor/clusters-null-list", "TzmQueryNetCluster", kNetCluster, { a.J(0).J(0).I(0).Null(); }),
    API("monitor/user-map", "TzmQueryNetCluster", kNetUserMap,
        { a.J(0).J(0x10).I(0).Obj(a.d.Record("TZMUSERMAPLIST"), Rd("TZMUSERMAPLIST")); }),
    API("monitor/user-map-null", "TzmQueryNetCluster", kNetUserMap, { a.J(1).J(0x10).I(0).Null(); }),
    API("monitor/user-map-without-0x10", "TzmQueryNetCluster", kNetUserMap,
        { a.J(0).J(0).I(0).Obj(a.d.Record("TZMUSERMAPLIST"), Rd("TZMUSERMAPLIST")); }),
    API("monitor/users", "TzmQueryNetUser", kNetUser, { a.J(0).J(0).I(0).I(0).Obj(UserList(a), Rd("TZMUSERLIST")); }),
    API("monitor/users-of-cluster", "TzmQueryNetUser", kNetUser,
        { a.J(0).J(kHigh + 1).I(1).I(-1).Obj(UserList(a), Rd("TZMUSERLIST")); }),
    API("monitor/users-missing-server", "TzmQueryNetUser", kNetUser, { a.J(9).J(0).I(0).I(0).Obj(UserList(a), Rd("TZMUSERLIST")); }),
    API("monitor/users-null-list", "TzmQueryNetUser", kNetUser, { a.J(0).J(0).I(0).I(0).Null(); }),

    // Closing.
    API("close/handle-high-bits", "TzbClose2", kOneLong, { a.J(a.d.shared.handle + kHigh); }),
    API("close/again", "TzbClose2", kOneLong, { a.J(a.d.shared.handle); }),
    API("close/after-close-query", "TzbQueryStatus2", kQueryStatus,
        { a.J(a.d.shared.handle).J(0).Obj(Status(a), Rd("TZBSTATUS")); }),
    API("close/through-server", "TzbClose2", kOneLong, { a.J(a.d.shared.netHandle); }),
    API("close/zero", "TzbClose2", kOneLong, { a.J(0); }),
};

#undef API
#undef API_KEEP
#undef EXT

// Calls one row's native and returns its result as a long (an int result
// sign-extended, a boolean as 0 or 1); `shown` gets its text.
jlong Call(Driver& d, jclass cls, jmethodID method, char type, const jvalue* args, std::string& shown) {
    JNIEnv* env = d.env;
    switch (type) {
    case 'I': {
        const jint r = env->CallStaticIntMethodA(cls, method, args);
        shown = std::to_string(r);
        return r;
    }
    case 'J': {
        const jlong r = env->CallStaticLongMethodA(cls, method, args);
        shown = std::to_string(r);
        return r;
    }
    case 'Z': {
        const jboolean r = env->CallStaticBooleanMethodA(cls, method, args);
        shown = r ? "true" : "false";
        return r ? 1 : 0;
    }
    default:
        shown = "? result type";
        return 0;
    }
}

// The last error the API reports, through its own native.
std::string LastError(Driver& d, bool extended) {
    jclass cls = extended ? d.ext : d.api;
    jmethodID get = d.env->GetStaticMethodID(cls, extended ? "TzxGetLastError" : "TzbGetLastError", "()I");
    if (get == nullptr) {
        d.Fault("no last-error native");
        return "?";
    }
    const jint error = d.env->CallStaticIntMethod(cls, get);
    if (d.env->ExceptionCheck()) d.Fault("last-error native threw");
    return std::to_string(error);
}

// Sets the last error to 0, so that each row shows the error of its own call.
void ClearLastError(Driver& d, bool extended) {
    jclass cls = extended ? d.ext : d.api;
    jmethodID set = d.env->GetStaticMethodID(cls, extended ? "TzxSetLastError" : "TzbSetLastError", "(J)I");
    if (set == nullptr) {
        d.Fault("no last-error native");
        return;
    }
    d.env->CallStaticIntMethod(cls, set, jlong{0});
    if (d.env->ExceptionCheck()) d.Fault("last-error native threw");
}

void RunRow(Driver& d, const Row& row) {
    JNIEnv* env = d.env;
    if (env->PushLocalFrame(256) != 0) {
        d.Fault("no local frame for " + std::string(row.name));
        return;
    }
    const bool extended = row.cls == kExt;
    d.Line(std::string("[") + row.name + "] " + (extended ? "TzExtended." : "TzJavaApi.") + row.method + row.descriptor);
    ClearLastError(d, extended);
    Args args(d);
    row.make(args);
    jclass cls = extended ? d.ext : d.api;
    jmethodID method = env->GetStaticMethodID(cls, row.method, row.descriptor);
    std::string shown = "no such method";
    jlong result = 0;
    std::string exception = "none";
    if (method == nullptr) {
        env->ExceptionClear();
    } else {
        const char type = row.descriptor[std::string_view(row.descriptor).rfind(')') + 1];
        result = Call(d, cls, method, type, args.values.data(), shown);
        if (jthrowable thrown = env->ExceptionOccurred()) {
            env->ExceptionClear();
            exception = d.ExceptionName(thrown);
            env->DeleteLocalRef(thrown);
        }
    }
    d.Line("result=" + shown);
    d.Line("lastError=" + LastError(d, extended));
    d.Line("exception=" + exception);
    for (const Watched& w : args.watched) d.Walk(w.label, w.object, w.descriptor);
    if (row.keep != nullptr) row.keep(d.shared, static_cast<jlong>(static_cast<std::uint32_t>(result)));
    env->PopLocalFrame(nullptr);
}

// How many rows call each native of the API's classes: a native that no
// row calls shows 0.
void Coverage(Driver& d) {
    d.Line("[coverage]");
    for (const char* cls : {kApi, kExt}) {
        const jnihost::ClassInfo* info = jnihost::FindApiClass(cls);
        if (info == nullptr) {
            d.Fault(std::string("no class table entry for ") + cls);
            continue;
        }
        for (std::size_t i = 0; i < info->methodCount; ++i) {
            const jnihost::MemberInfo& m = info->methods[i];
            if (!m.isNative) continue;
            int rows = 0;
            for (const Row& row : kRows)
                if (row.cls == cls && std::string_view(row.method) == m.name &&
                    std::string_view(row.descriptor) == m.descriptor)
                    ++rows;
            d.Line(std::string(cls) + "." + m.name + m.descriptor + " rows=" + std::to_string(rows));
        }
    }
}

}  // namespace

std::string RunCallTable(JNIEnv* env) {
    Driver d(env);
    if (env->PushLocalFrame(16) != 0) return "!! no local frame\n";
    d.api = d.Class(kApi);
    d.ext = d.Class(kExt);
    if (d.api != nullptr && d.ext != nullptr)
        for (const Row& row : kRows) RunRow(d, row);
    Coverage(d);
    env->PopLocalFrame(nullptr);
    return d.out;
}

}  // namespace calltable
