// Env functions of strings, UTF-16 inside: NewString, NewStringUTF (modified
// UTF-8, checked), GetString[UTF]Length, GetString[UTF]Chars and their
// releases, GetString[UTF]Region, Get/ReleaseStringCritical.
#include <cstring>
#include <string>

#include "host_state.h"
#include "mutf8.h"

namespace jnihost {
namespace {

Object* RequireString(EnvCall& call, jstring ref) {
    if (!call.ok) return nullptr;
    Object* string = call.host.Require(call.thread, ref, call.function);
    if (string == nullptr) return nullptr;
    if (string->cls != call.host.heap.StringClass()) {
        call.host.Breach(call.function, rule::kNotString);
        return nullptr;
    }
    return string;
}

jstring JNICALL NewString(JNIEnv* env, const jchar* units, jsize length) {
    EnvCall call(env, "NewString");
    if (!call.ok) return nullptr;
    if (length < 0) {
        call.host.Breach(call.function, rule::kNegativeLength);
        return nullptr;
    }
    if (units == nullptr && length > 0) {
        call.host.Breach(call.function, rule::kNull);
        return nullptr;
    }
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    if (length > 0) std::memcpy(&text[0], units, static_cast<std::size_t>(length) * sizeof(jchar));
    return static_cast<jstring>(call.host.NewLocal(call.thread, call.host.heap.NewString(text), call.function));
}

jstring JNICALL NewStringUTF(JNIEnv* env, const char* bytes) {
    EnvCall call(env, "NewStringUTF");
    if (!call.ok || bytes == nullptr) return nullptr;
    if (!IsModifiedUtf8(bytes)) {
        call.host.Breach(call.function, rule::kBadUtf8);
        return nullptr;
    }
    Object* string = call.host.heap.NewString(DecodeModifiedUtf8(bytes));
    return static_cast<jstring>(call.host.NewLocal(call.thread, string, call.function));
}

jsize JNICALL GetStringLength(JNIEnv* env, jstring ref) {
    EnvCall call(env, "GetStringLength");
    Object* string = RequireString(call, ref);
    return string != nullptr ? static_cast<jsize>(string->text.size()) : 0;
}

jsize JNICALL GetStringUTFLength(JNIEnv* env, jstring ref) {
    EnvCall call(env, "GetStringUTFLength");
    Object* string = RequireString(call, ref);
    return string != nullptr ? static_cast<jsize>(EncodeModifiedUtf8(string->text).size()) : 0;
}

const jchar* Chars(JNIEnv* env, const char* function, jstring ref, jboolean* isCopy, HeldKind kind,
                   unsigned allowed) {
    EnvCall call(env, function, allowed);
    Object* string = RequireString(call, ref);
    if (string == nullptr) return nullptr;
    if (isCopy != nullptr) *isCopy = JNI_TRUE;
    Held* h = call.host.HandOut(call.thread, function, kind, 'C', string, string->text.data(),
                                string->text.size() * sizeof(char16_t));
    if (kind == HeldKind::StringCritical) ++call.thread.critical;
    return reinterpret_cast<const jchar*>(h->storage.data());
}

void Release(JNIEnv* env, const char* function, jstring ref, const void* chars, HeldKind kind, unsigned allowed) {
    EnvCall call(env, function, allowed | kWithException);
    Object* string = RequireString(call, ref);
    if (string == nullptr) return;
    Held* h = call.host.TakeBack(call.thread, function, chars, string);
    if (h == nullptr) return;
    if (h->kind != kind) {
        call.host.Breach(function, rule::kNotHandedOut);
        return;
    }
    if (kind == HeldKind::StringCritical) --call.thread.critical;
    call.host.Finish(h);
}

const jchar* JNICALL GetStringChars(JNIEnv* env, jstring ref, jboolean* isCopy) {
    return Chars(env, "GetStringChars", ref, isCopy, HeldKind::StringChars, kNothingMore);
}

void JNICALL ReleaseStringChars(JNIEnv* env, jstring ref, const jchar* chars) {
    Release(env, "ReleaseStringChars", ref, chars, HeldKind::StringChars, kNothingMore);
}

const jchar* JNICALL GetStringCritical(JNIEnv* env, jstring ref, jboolean* isCopy) {
    return Chars(env, "GetStringCritical", ref, isCopy, HeldKind::StringCritical, kInCriticalRegion);
}

void JNICALL ReleaseStringCritical(JNIEnv* env, jstring ref, const jchar* chars) {
    Release(env, "ReleaseStringCritical", ref, chars, HeldKind::StringCritical, kInCriticalRegion);
}

const char* JNICALL GetStringUTFChars(JNIEnv* env, jstring ref, jboolean* isCopy) {
    EnvCall call(env, "GetStringUTFChars");
    Object* string = RequireString(call, ref);
    if (string == nullptr) return nullptr;
    if (isCopy != nullptr) *isCopy = JNI_TRUE;
    const std::string bytes = EncodeModifiedUtf8(string->text);
    // Handed out with its terminating zero.
    Held* h = call.host.HandOut(call.thread, call.function, HeldKind::StringUTFChars, 0, string, bytes.c_str(),
                                bytes.size() + 1);
    return reinterpret_cast<const char*>(h->storage.data());
}

void JNICALL ReleaseStringUTFChars(JNIEnv* env, jstring ref, const char* chars) {
    Release(env, "ReleaseStringUTFChars", ref, chars, HeldKind::StringUTFChars, kNothingMore);
}

bool StringBounds(EnvCall& call, const Object* string, jsize start, jsize length) {
    const auto size = static_cast<jsize>(string->text.size());
    if (start < 0 || length < 0 || start > size - length) {
        call.host.Throw(call.thread, "java/lang/StringIndexOutOfBoundsException",
                        "region " + std::to_string(start) + " + " + std::to_string(length) + " of length " +
                            std::to_string(size));
        return false;
    }
    return true;
}

void JNICALL GetStringRegion(JNIEnv* env, jstring ref, jsize start, jsize length, jchar* buffer) {
    EnvCall call(env, "GetStringRegion");
    Object* string = RequireString(call, ref);
    if (string == nullptr || !StringBounds(call, string, start, length)) return;
    if (buffer == nullptr && length > 0) {
        call.host.Breach(call.function, rule::kNull);
        return;
    }
    if (length > 0)
        std::memcpy(buffer, string->text.data() + start, static_cast<std::size_t>(length) * sizeof(jchar));
}

void JNICALL GetStringUTFRegion(JNIEnv* env, jstring ref, jsize start, jsize length, char* buffer) {
    EnvCall call(env, "GetStringUTFRegion");
    Object* string = RequireString(call, ref);
    if (string == nullptr || !StringBounds(call, string, start, length)) return;
    if (buffer == nullptr) {
        if (length > 0) call.host.Breach(call.function, rule::kNull);
        return;
    }
    // The bytes of the units, and a terminating zero (as a virtual machine writes it).
    const std::string bytes = EncodeModifiedUtf8(string->text.data() + start, static_cast<std::size_t>(length));
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
}

}  // namespace

void FillStringFunctions(JNINativeInterface_& table) {
    table.NewString = NewString;
    table.NewStringUTF = NewStringUTF;
    table.GetStringLength = GetStringLength;
    table.GetStringUTFLength = GetStringUTFLength;
    table.GetStringChars = GetStringChars;
    table.ReleaseStringChars = ReleaseStringChars;
    table.GetStringUTFChars = GetStringUTFChars;
    table.ReleaseStringUTFChars = ReleaseStringUTFChars;
    table.GetStringRegion = GetStringRegion;
    table.GetStringUTFRegion = GetStringUTFRegion;
    table.GetStringCritical = GetStringCritical;
    table.ReleaseStringCritical = ReleaseStringCritical;
}

}  // namespace jnihost
