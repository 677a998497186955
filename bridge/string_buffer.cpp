// The string-buffer protocol (bridge/string_buffer.h). The class is held
// by a global reference (a system class: it pins no application's class
// loader), released by JNI_OnUnload.
#include "bridge/string_buffer.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "bridge/ids.h"

namespace tzbridge {
namespace {

// The methods the protocol calls, in the order of BufferMethodIndex.
enum BufferMethodIndex : std::size_t { kToString, kSetLength, kAppend };
constexpr MethodSpec kBufferMethods[] = {
    {"toString", "()Ljava/lang/String;"},
    {"setLength", "(I)V"},
    {"append", "(Ljava/lang/String;)Ljava/lang/StringBuffer;"},
};
const ClassLookups kStringBuffer("java/lang/StringBuffer", {}, kBufferMethods);

void Report(const char* format, const char* operation) {
    // The format must contain exactly one %s, which takes operation. The flush sends the line out
    // at once even when stdout is fully buffered.
    std::printf(format, operation);
    std::fflush(stdout);
}

// Null means not found yet, or released. Holding the class also keeps the method IDs below valid,
// since they last only as long as their class stays loaded.
std::atomic<jclass> bufferClass{nullptr};

// The StringBuffer class, found now or earlier; null (exception cleared)
// when it cannot be found.
jclass BufferClass(JNIEnv* env) {
    if (jclass cls = bufferClass.load(std::memory_order_acquire)) return cls;
    jclass local = kStringBuffer.FindClass(env);
    if (local == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    jclass expected = nullptr;
    // When the exchange fails it loads the winner's reference into expected, so this thread
    // deletes its own and returns the shared one. Only one global reference is ever kept.
    if (!bufferClass.compare_exchange_strong(expected, global, std::memory_order_acq_rel)) {
        env->DeleteGlobalRef(global);  // another thread published it first
        return expected;
    }
    return global;
}

// One method of the class, found now or earlier; null (exception cleared)
// when it cannot be found.
jmethodID BufferMethodId(JNIEnv* env, jclass cls, std::atomic<jmethodID>& slot, BufferMethodIndex index) {
    if (jmethodID method = slot.load(std::memory_order_acquire)) return method;
    jmethodID method = kStringBuffer.MethodId(env, cls, index);
    if (method == nullptr) {
        env->ExceptionClear();
        return nullptr;
    }
    // A plain store is enough here, unlike for the class: racing threads find the same ID for the
    // same class, and an ID owns nothing that would need deleting.
    slot.store(method, std::memory_order_release);
    return method;
}

std::atomic<jmethodID> toStringMethod{nullptr};
std::atomic<jmethodID> setLengthMethod{nullptr};
std::atomic<jmethodID> appendMethod{nullptr};

// The buffer's class and the method, ready to call; or the reason why not.
struct BufferMethod {
    StringBufferResult result = StringBufferResult::Done;
    jmethodID method = nullptr;
};

BufferMethod FindMethod(JNIEnv* env, jobject buffer, const char* operation, std::atomic<jmethodID>& slot,
                        BufferMethodIndex index, const char* missingMessage) {
    BufferMethod found;
    // The class is looked up before the buffer is tested, so when the class cannot be had even a
    // null buffer gives NoClass and the message. A null buffer with the class present gives
    // NullBuffer and prints nothing.
    jclass cls = BufferClass(env);
    if (cls == nullptr) {
        Report("error getting class; [%s]\n", operation);
        found.result = StringBufferResult::NoClass;
        return found;
    }
    if (buffer == nullptr) {
        found.result = StringBufferResult::NullBuffer;
        return found;
    }
    // An object of another class (through an Object parameter) must not be
    // called with a StringBuffer method.
    if (!env->IsInstanceOf(buffer, cls)) {
        found.result = StringBufferResult::Failed;
        return found;
    }
    // Reached only with a StringBuffer in hand, so a missing method is reported only for a usable
    // buffer.
    found.method = BufferMethodId(env, cls, slot, index);
    if (found.method == nullptr) {
        Report(missingMessage, operation);
        found.result = StringBufferResult::NoMethod;
    }
    return found;
}

// Turns a pending exception into Failed.
StringBufferResult Finish(JNIEnv* env, StringBufferResult result) {
    // A pending exception outranks the result passed in: Done from a call that threw becomes
    // Failed. The public calls below that return a StringBufferResult all leave through here, so
    // none returns with an exception pending.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return StringBufferResult::Failed;
    }
    return result;
}

}  // namespace

// The method IDs are cleared with the class they belong to, and the next use looks everything up
// again. No other thread may be inside these functions meanwhile, as it could still be using the
// deleted reference.
void ReleaseStringBufferIds(JNIEnv* env) {
    if (jclass cls = bufferClass.exchange(nullptr)) env->DeleteGlobalRef(cls);
    toStringMethod.store(nullptr);
    setLengthMethod.store(nullptr);
    appendMethod.store(nullptr);
}

bool HoldsStringBufferIds() { return bufferClass.load() != nullptr; }

StringBufferResult StringBufferRead(JNIEnv* env, jobject buffer, const char* operation, char* text,
                                    std::size_t capacity) {
    BufferMethod found = FindMethod(env, buffer, operation, toStringMethod, kToString,
                                    "error by getting toString method ID; [%s]\n");
    if (found.result != StringBufferResult::Done) return Finish(env, found.result);

    auto string = static_cast<jstring>(env->CallObjectMethod(buffer, found.method));
    StringBufferResult result = StringBufferResult::Failed;
    // Failed stays the answer unless text is really written, so the caller may read text only
    // after Done.
    if (string != nullptr && !env->ExceptionCheck()) {
        const jsize length = env->GetStringUTFLength(string);
        const char* chars = env->GetStringUTFChars(string, nullptr);
        if (chars != nullptr && capacity > 0) {
            // Cut to the capacity: never written past it.
            std::size_t bytes = static_cast<std::size_t>(length);
            // One byte is kept for the terminator: with capacity 4, the text "abcdef" is stored as
            // "abc". The cut counts bytes of modified UTF-8, so it can fall inside a multi-byte
            // character.
            if (bytes > capacity - 1) bytes = capacity - 1;
            std::memcpy(text, chars, bytes);
            text[bytes] = '\0';
            result = StringBufferResult::Done;
        }
        // Runs for a capacity of 0 too, where the characters were obtained but not copied.
        if (chars != nullptr) env->ReleaseStringUTFChars(string, chars);
    }
    if (string != nullptr) env->DeleteLocalRef(string);
    return Finish(env, result);
}

StringBufferResult StringBufferClear(JNIEnv* env, jobject buffer, const char* operation) {
    BufferMethod found =
        FindMethod(env, buffer, operation, setLengthMethod, kSetLength, "error by getting setLength method ID; [%s]\n");
    // setLength(0) empties the same object, so Java code holding the buffer sees the change.
    if (found.result == StringBufferResult::Done) env->CallVoidMethod(buffer, found.method, 0);
    return Finish(env, found.result);
}

namespace {

BufferMethod FindAppend(JNIEnv* env, jobject buffer, const char* operation) {
    return FindMethod(env, buffer, operation, appendMethod, kAppend,
                      "error by getting append method ID; [%s]\n");
}

void CallAppend(JNIEnv* env, jobject buffer, jmethodID append, jstring text) {
    // append returns the buffer itself as a new local reference; deleting it keeps repeated
    // appends from filling the local reference table. An exception from append stays pending for
    // the caller's Finish.
    jobject self = env->CallObjectMethod(buffer, append, text);
    if (self != nullptr) env->DeleteLocalRef(self);
}

}  // namespace

StringBufferResult StringBufferAppendString(JNIEnv* env, jobject buffer, const char* operation, jstring text) {
    const BufferMethod found = FindAppend(env, buffer, operation);
    // Null text is skipped and still gives Done; passed on to Java, it would append the word
    // "null".
    if (found.result == StringBufferResult::Done && text != nullptr) CallAppend(env, buffer, found.method, text);
    return Finish(env, found.result);
}

StringBufferResult StringBufferAppend(JNIEnv* env, jobject buffer, const char* operation, const char* text) {
    const BufferMethod found = FindAppend(env, buffer, operation);
    // The buffer is judged before the text, so null text gives Done only for a usable buffer.
    if (found.result != StringBufferResult::Done || text == nullptr) return Finish(env, found.result);
    jstring string = env->NewStringUTF(text);
    // NewStringUTF returns null with an exception pending when memory runs out; Finish clears it.
    if (string == nullptr) return Finish(env, StringBufferResult::Failed);
    CallAppend(env, buffer, found.method, string);
    env->DeleteLocalRef(string);
    return Finish(env, StringBufferResult::Done);
}

TextInput ReadRuntimeText(JNIEnv* env, jobject buffer, const char* operation, RuntimeText& text) {
    switch (StringBufferRead(env, buffer, operation, text.chars, sizeof text.chars)) {
    case StringBufferResult::Done:
        // StringBufferRead cuts silently, so an overlong text is noticed only by its length:
        // kRuntimeTextSize bytes or more is refused rather than passed on shortened. A zero
        // character in the Java string does not end the count early, as modified UTF-8 stores it
        // as two non-zero bytes.
        if (std::strlen(text.chars) < kRuntimeTextSize) return TextInput::Read;
        // The whole array is wiped so that no part of a refused text stays behind.
        std::memset(text.chars, 0, sizeof text.chars);
        return TextInput::Refused;
    case StringBufferResult::NoClass:
        return TextInput::NoClass;
    case StringBufferResult::NullBuffer:
        return TextInput::NullBuffer;
    case StringBufferResult::NoMethod:
        // text.chars keeps what it held before the call, so the caller must have set it
        // beforehand.
        return TextInput::Read;  // message printed, nothing read
    case StringBufferResult::Failed:
        break;
    }
    return TextInput::Refused;
}

}  // namespace tzbridge
