/*
 * Checks objects, array elements and text that come from Java before native code works with them,
 * and reports failures as false, null or a result code.
 */
#include "bridge/marshal.h"

bool IsRecord(JNIEnv* env, jobject object, RecordIds& ids) {
    // The null test comes first because JNI counts null as an instance of every class. Ensure must
    // precede Class, which is null until the cache is filled.
    return object != nullptr && ids.Ensure(env) && env->IsInstanceOf(object, ids.Class());
}

jobject ElementOrNew(JNIEnv* env, jobjectArray array, jsize index, const RecordIds& ids) {
    jobject element = env->GetObjectArrayElement(array, index);
    // A null with an exception pending means the read failed, not that the slot is empty, and no
    // object may be created then.
    if (element == nullptr && !env->ExceptionCheck()) {
        element = env->NewObject(ids.Class(), ids.Constructor());
        // An array of a subclass refuses the new object (ArrayStoreException).
        if (element != nullptr) env->SetObjectArrayElement(array, index, element);
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (element != nullptr) env->DeleteLocalRef(element);
        return nullptr;
    }
    return element;
}

const char* TextInside(const std::uint8_t* buffer, std::size_t size, std::size_t offset) {
    if (offset >= size) return nullptr;
    const void* end = std::memchr(buffer + offset, 0, size - offset);
    return end != nullptr ? reinterpret_cast<const char*>(buffer + offset) : nullptr;
}

TextInput ReadRuntimeText(JNIEnv* env, jobject buffer, const char* operation, RuntimeText& text) {
    switch (StringBufferRead(env, buffer, operation, text.chars, sizeof text.chars)) {
    case StringBufferResult::Done:
        // The array holds 257 bytes: a length of 255 passes, while 256 puts the terminating zero
        // in the guard byte and is refused.
        if (std::strlen(text.chars) < kRuntimeTextSize) return TextInput::Read;
        std::memset(text.chars, 0, sizeof text.chars);
        return TextInput::Refused;
    case StringBufferResult::NoClass:
        return TextInput::NoClass;
    case StringBufferResult::NullBuffer:
        return TextInput::NullBuffer;
    case StringBufferResult::NoMethod:
        return TextInput::Read;  // message printed, nothing read
    case StringBufferResult::Failed:
        break;
    }
    return TextInput::Refused;
}
