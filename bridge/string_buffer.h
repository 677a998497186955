// The string-buffer protocol: the one way text moves between native methods
// and a java/lang/StringBuffer. The class and its three methods are found
// once and kept (the class is a system class, never unloaded while the
// library is loaded); a lookup that fails is tried again, and reported, by
// every call, so the results are those of a lookup on every call. When the
// class or its method cannot be found, one line goes to standard output:
//   "error getting class; [<operation>]"
//   "error by getting toString method ID; [<operation>]" (setLength, append)
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>

#include "bridge/jni_util.h"

namespace tzbridge {

enum class StringBufferResult {
    Done,        // the operation was carried out
    NoClass,     // java/lang/StringBuffer not found (message printed)
    NullBuffer,  // the buffer object is null (nothing printed)
    NoMethod,    // the method not found (message printed)
    Failed,      // the object is no StringBuffer, or the virtual machine failed
                 // the call (its exception cleared)
};

// Copies the buffer's text as modified UTF-8 into `text` and terminates it.
// A text longer than capacity - 1 bytes is cut to capacity - 1 bytes; nothing
// is written past `capacity`. `text` is untouched unless the result is Done.
StringBufferResult StringBufferRead(JNIEnv* env, jobject buffer, const char* operation, char* text,
                                    std::size_t capacity);
// Empties the buffer (setLength(0)).
StringBufferResult StringBufferClear(JNIEnv* env, jobject buffer, const char* operation);
// Appends a Java string made from the zero-terminated modified UTF-8 text; a
// null text appends nothing (the result is then Done).
StringBufferResult StringBufferAppend(JNIEnv* env, jobject buffer, const char* operation, const char* text);
// Appends an existing Java string (null: nothing appended, Done).
StringBufferResult StringBufferAppendString(JNIEnv* env, jobject buffer, const char* operation, jstring text);

// ---------------------------------------------------------------------------
// Text through a fixed native buffer

// Capacity of the native text buffers handed to the runtime.
constexpr std::uint32_t kRuntimeTextSize = 256;

// A native text buffer of kRuntimeTextSize bytes, zeroed, with one guard
// byte behind it so that a Java text too long for the buffer is recognised
// instead of cut.
struct RuntimeText {
    char chars[kRuntimeTextSize + 1] = {};

    void* Pointer() { return chars; }
    // Terminates what the runtime left, so it is never read past the buffer.
    const char* Result() {
        chars[kRuntimeTextSize - 1] = '\0';
        return chars;
    }
};

enum class TextInput {
    Read,        // the text is in the buffer (or nothing was there to read)
    NoClass,     // java/lang/StringBuffer not found (message printed)
    NullBuffer,  // the buffer object is null
    Refused,     // no StringBuffer, a text of more than 255 bytes, or a failure of the virtual machine
};

// StringBufferRead into the native buffer; a text that does not fit with
// its terminating zero is refused and the native buffer is zeroed again.
TextInput ReadRuntimeText(JNIEnv* env, jobject buffer, const char* operation, RuntimeText& text);

// The text exchange through a StringBuffer: read its text into the native
// buffer, empty it, call the runtime with the buffer and its capacity, and
// on a non-zero result append what the runtime left. `call` is invoked as
// call(void* text, std::uint32_t size) and returns the runtime result. A
// refused text fails the call (result 0, last error 4) before anything is
// cleared or called.
template <class Call>
jint ExchangeText(JNIEnv* env, jobject buffer, const char* operation, Call call) {
    RuntimeText text;
    if (ReadRuntimeText(env, buffer, operation, text) == TextInput::Refused) return FailCall(env);
    StringBufferClear(env, buffer, operation);
    const std::uint32_t result = call(text.Pointer(), kRuntimeTextSize);
    if (result == 0) return 0;
    StringBufferAppend(env, buffer, operation, text.Result());
    return static_cast<jint>(result);
}

}  // namespace tzbridge
