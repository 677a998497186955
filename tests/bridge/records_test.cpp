// The shared record routines and the string-buffer protocol, called with
// the environment of a real JVM.
#include "bridge/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "jvm_fixture.h"

using namespace tzbridge;

namespace {

constexpr const char* kSerial = "com/morvane/TzJavaApi$TZBSERIAL";
constexpr const char* kBoxEntry = "com/morvane/TzJavaApi$TZBBOXENTRY";
constexpr const char* kOpenEntry = "com/morvane/TzJavaApi$TZBOPENENTRY";
constexpr const char* kSerialSig = "Lcom/morvane/TzJavaApi$TZBSERIAL;";
constexpr const char* kBufferSig = "Ljava/lang/StringBuffer;";

// The object's own class is asked for the field, so one helper serves records and their nested
// types. The local class reference can go at once because a field ID is not a reference and stays
// valid while the class is loaded, which the live object ensures. The ID goes unchecked into the
// accessors below, so name and signature must match the Java declaration exactly.
jfieldID Field(jobject object, const char* name, const char* signature) {
    JNIEnv* env = Env();
    jclass cls = env->GetObjectClass(object);
    jfieldID id = env->GetFieldID(cls, name, signature);
    env->DeleteLocalRef(cls);
    return id;
}
jlong GetLong(jobject o, const char* name) { return Env()->GetLongField(o, Field(o, name, "J")); }
jshort GetShort(jobject o, const char* name) { return Env()->GetShortField(o, Field(o, name, "S")); }
void SetLong(jobject o, const char* name, jlong v) { Env()->SetLongField(o, Field(o, name, "J"), v); }
void SetShort(jobject o, const char* name, jshort v) { Env()->SetShortField(o, Field(o, name, "S"), v); }
jobject GetObject(jobject o, const char* name, const char* sig) { return Env()->GetObjectField(o, Field(o, name, sig)); }
void SetObject(jobject o, const char* name, const char* sig, jobject v) {
    Env()->SetObjectField(o, Field(o, name, sig), v);
}

class Records : public ::testing::Test {
protected:
    // Runs after each test of this fixture and those derived from it. With an exception pending,
    // most JNI calls are not allowed, so a routine that leaves one behind has to fail here even
    // when its result was right.
    void TearDown() override { EXPECT_FALSE(Env()->ExceptionCheck()) << "exception left pending"; }
};

TEST_F(Records, ReadTzbSerialNarrowsAndZeroesTheRecord) {
    jobject serial = NewRecord(kSerial);
    // 2^32 + 5 does not fit the 32-bit record field; only the low half, 5, may arrive.
    SetLong(serial, "ulSerial", (1LL << 32) + 5);
    // As a Java short this is -1. It must come back as 65535, which shows that the 16 bits are
    // copied without spreading the sign.
    SetShort(serial, "usMask", static_cast<jshort>(0xFFFF));
    SetShort(serial, "usReserved", 0x1234);
    TZBSERIAL record;
    // Filling the record with 0xEE first means that a field the reader skipped shows up as garbage
    // instead of passing by luck.
    std::memset(&record, 0xEE, sizeof record);
    ASSERT_TRUE(ReadTzbSerial(Env(), serial, &record));
    EXPECT_EQ(record.ulSerial, 5u);
    EXPECT_EQ(record.usMask, 0xFFFFu);
    EXPECT_EQ(record.usReserved, 0x1234u);
    EXPECT_FALSE(ReadTzbSerial(Env(), nullptr, &record));
}

TEST_F(Records, ReadTzbOpenEntryNeverPassesThePortTextAndZeroesReservedBytes) {
    jobject entry = NewRecord(kOpenEntry);
    jobject serial = NewRecord(kSerial);
    SetLong(serial, "ulSerial", 0xFFFFFFFFLL);
    SetObject(entry, "tzbsr", kSerialSig, serial);
    SetObject(entry, "pszPort", kBufferSig, NewStringBuffer("COM1"));
    // Bits above the low 32 are set here and in ulUserCode, so that a wrong width would be seen:
    // 0x100000010 must arrive as 0x10 and 0x700000011 as 0x11.
    SetLong(entry, "flCtrl", 0x1'0000'0010LL);
    // The same kind of negative long has two readings: the unsigned htzbsys turns -1 into
    // 0xFFFFFFFF, while the signed lPort keeps -2 as it is.
    SetLong(entry, "htzbsys", -1);
    SetLong(entry, "lPort", -2);
    SetShort(entry, "usVersion", 3);
    SetShort(entry, "usEntry", static_cast<jshort>(0x8000));
    SetLong(entry, "ulFirmCode", 10);
    SetLong(entry, "ulUserCode", 0x7'0000'0011LL);

    TZBOPENENTRY record;
    // The checks of reserved1, reserved2 and pszPort depend on this fill: they hold only if the
    // reader writes zeros there itself, even though the Java port buffer contains "COM1".
    std::memset(&record, 0xEE, sizeof record);
    ASSERT_TRUE(ReadTzbOpenEntry(Env(), entry, &record));
    EXPECT_EQ(record.flCtrl, 0x10u);
    EXPECT_EQ(record.htzbsys, 0xFFFFFFFFu);
    EXPECT_EQ(record.lPort, -2);
    EXPECT_EQ(record.reserved1, 0u);
    EXPECT_EQ(record.pszPort, nullptr);
    EXPECT_EQ(record.tzbsr.ulSerial, 0xFFFFFFFFu);
    EXPECT_EQ(record.usVersion, 3u);
    EXPECT_EQ(record.usEntry, 0x8000u);
    EXPECT_EQ(record.ulFirmCode, 10u);
    EXPECT_EQ(record.ulUserCode, 0x11u);
    EXPECT_EQ(record.reserved2, 0u);

    // Reading needs the nested serial object, so a null one makes the whole read fail. Writing is
    // more lenient and skips it, as the write-back test below shows.
    SetObject(entry, "tzbsr", kSerialSig, nullptr);
    EXPECT_FALSE(ReadTzbOpenEntry(Env(), entry, &record));
    EXPECT_FALSE(ReadTzbOpenEntry(Env(), nullptr, &record));
}

// A Java long has room for an unsigned 32-bit value, so 0xFFFFFFFF must read as 4294967295 and not
// as -1. A Java short has no spare bits, so 0xFFFF does read as -1. The signed lPort is the
// exception among the longs: its -1 stays -1.
TEST_F(Records, WriteBacksZeroExtendUnsignedAndSignExtendLFields) {
    jobject serial = NewRecord(kSerial);
    ASSERT_TRUE(WriteTzbSerial(Env(), serial, TZBSERIAL{0xFFFFFFFFu, 0xFFFFu, 0x0102u}));
    EXPECT_EQ(GetLong(serial, "ulSerial"), 0xFFFFFFFFLL);
    EXPECT_EQ(GetShort(serial, "usMask"), -1);
    EXPECT_EQ(GetShort(serial, "usReserved"), 0x0102);

    jobject boxEntry = NewRecord(kBoxEntry);
    ASSERT_TRUE(WriteTzbBoxEntry(Env(), boxEntry, TZBBOXENTRY{0xFFFFFFFFu, 1, 2, 0x80000000u, 4}));
    EXPECT_EQ(GetLong(boxEntry, "flCtrl"), 0xFFFFFFFFLL);
    EXPECT_EQ(GetLong(boxEntry, "ulUserCode"), 2);
    EXPECT_EQ(GetLong(boxEntry, "ulData1"), 0x80000000LL);
    EXPECT_EQ(GetLong(boxEntry, "ulData2"), 4);
    EXPECT_FALSE(WriteTzbBoxEntry(Env(), nullptr, TZBBOXENTRY{}));

    jobject entry = NewRecord(kOpenEntry);
    // This reference is kept because the text is later read through it and not through the entry's
    // field, which proves that the existing buffer object was changed in place.
    jobject port = NewStringBuffer("old:");
    SetObject(entry, "pszPort", kBufferSig, port);
    SetObject(entry, "tzbsr", kSerialSig, NewRecord(kSerial));
    TZBOPENENTRY record{};
    record.flCtrl = 0xFFFFFFFFu;
    record.htzbsys = 0x80000001u;
    record.lPort = -1;
    record.pszPort = "COM3";
    record.tzbsr = TZBSERIAL{0xFFFFFFFEu, 7, 8};
    record.usVersion = 0xFFFF;
    record.usEntry = 2;
    record.ulFirmCode = 0xFFFFFFFFu;
    record.ulUserCode = 5;
    ASSERT_TRUE(WriteTzbOpenEntry(Env(), entry, record, PortText::Append, "TzbQuerySystem2"));
    EXPECT_EQ(GetLong(entry, "flCtrl"), 0xFFFFFFFFLL);
    EXPECT_EQ(GetLong(entry, "htzbsys"), 0x80000001LL);
    EXPECT_EQ(GetLong(entry, "lPort"), -1);
    EXPECT_EQ(BufferText(port), "old:COM3");
    EXPECT_EQ(GetLong(GetObject(entry, "tzbsr", kSerialSig), "ulSerial"), 0xFFFFFFFELL);
    EXPECT_EQ(GetShort(entry, "usVersion"), -1);
    EXPECT_EQ(GetLong(entry, "ulFirmCode"), 0xFFFFFFFFLL);
    EXPECT_EQ(GetLong(entry, "ulUserCode"), 5);

    // The buffer holds "old:COM3" at this point. Clearing first leaves "COM3", where a plain
    // append would have given "old:COM3COM3".
    ASSERT_TRUE(WriteTzbOpenEntry(Env(), entry, record, PortText::ClearThenAppend, "TzbQueryEntry2"));
    EXPECT_EQ(BufferText(port), "COM3");

    // Absent port buffer and serial object are skipped; the numbers still arrive.
    SetObject(entry, "pszPort", kBufferSig, nullptr);
    SetObject(entry, "tzbsr", kSerialSig, nullptr);
    // Changed from 5 to 6 so that the last check cannot pass on the number left by the earlier
    // write.
    record.ulUserCode = 6;
    EXPECT_TRUE(WriteTzbOpenEntry(Env(), entry, record, PortText::ClearThenAppend, "TzbQueryEntry2"));
    EXPECT_EQ(GetLong(entry, "ulUserCode"), 6);
}

TEST_F(Records, CachesFillOnceUnderConcurrentFirstUse) {
    constexpr FieldSpec kFields[] = {{"cBox", "S"}, {"atzbsr", "[Lcom/morvane/TzJavaApi$TZBSERIAL;"}};
    // One cache shared by all the threads, and still unfilled when they start, so that their calls
    // of Ensure compete for the first fill.
    static RecordIds ids("com/morvane/TzJavaApi$TZBBOXLIST", kFields, RecordIds::WithConstructor);
    constexpr int kThreads = 8;
    // The results are int and not bool because std::vector<bool> packs its elements into shared
    // words, and threads writing neighbouring elements would then race.
    std::vector<int> filled(kThreads);
    std::vector<jfieldID> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // Env() is called inside the thread because a JNIEnv pointer is valid only on the
            // thread it belongs to.
            filled[i] = ids.Ensure(Env());
            seen[i] = ids.Field(1);
        });
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_TRUE(filled[i]);
        EXPECT_EQ(seen[i], seen[0]);
    }
    EXPECT_NE(ids.Field(0), nullptr);
    EXPECT_NE(ids.Constructor(), nullptr);
    // Two JNI references to one class may have different pointer values, so identity has to be
    // asked of the virtual machine.
    EXPECT_TRUE(Env()->IsSameObject(ids.Class(), Env()->FindClass("com/morvane/TzJavaApi$TZBBOXLIST")));
}

TEST_F(Records, CacheOfAMissingClassOrFieldStaysEmptyWithNoExceptionPending) {
    // The first field exists and the second does not, so the lookup fails halfway. One ID found
    // must not be enough to make the cache count as filled.
    constexpr FieldSpec kFields[] = {{"ulSerial", "J"}, {"noSuchField", "J"}};
    static RecordIds missingField(kSerial, kFields);
    static RecordIds missingClass("com/morvane/TzJavaApi$NOSUCHRECORD", kFields);
    // A failed class or field lookup raises a Java error. Ensure has to clear it and report false,
    // since the exception check follows directly with nothing in between to clear it.
    for (RecordIds* ids : {&missingField, &missingClass}) {
        EXPECT_FALSE(ids->Ensure(Env())) << ids->ClassName();
        EXPECT_FALSE(Env()->ExceptionCheck());
        EXPECT_FALSE(ids->Filled());
    }
}

// Derived from Records to inherit its check for pending exceptions; it adds nothing but a separate
// suite name.
class StringBuffers : public Records {};

TEST_F(StringBuffers, ReadCopiesTheTextAndTerminatesIt) {
    char text[8];
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(StringBufferRead(Env(), NewStringBuffer("COM1"), "TzbEnumPorts2", text, sizeof text),
              StringBufferResult::Done);
    // Five bytes are compared so that the terminator is included; the array was filled with 'x',
    // so the zero must have been written.
    EXPECT_EQ(std::memcmp(text, "COM1\0", 5), 0);
}

TEST_F(StringBuffers, ReadCutsALongTextToTheCapacity) {
    const std::string longText(300, 'a');
    // One byte longer than the capacity of 256 passed below. Of the 300 characters 255 fit beside
    // the terminator, and text[256] is the guard.
    char text[257];
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(StringBufferRead(Env(), NewStringBuffer(longText.c_str()), "TzbEnumPorts2", text, 256),
              StringBufferResult::Done);
    EXPECT_EQ(std::string(text), std::string(255, 'a'));
    EXPECT_EQ(text[256], 'x');  // never written past the capacity
}

TEST_F(StringBuffers, ReadGivesModifiedUtf8) {
    char text[16];
    // The two characters are U+00E9 and U+0000. Modified UTF-8 writes the second as C0 80, never
    // as a zero byte, so the C string does not end early and can be compared whole.
    jstring nonAscii = Env()->NewString(std::vector<jchar>{0xE9, 0}.data(), 2);
    jclass cls = Env()->FindClass("java/lang/StringBuffer");
    jobject buffer = Env()->NewObject(cls, Env()->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V"), nonAscii);
    ASSERT_EQ(StringBufferRead(Env(), buffer, "op", text, sizeof text), StringBufferResult::Done);
    EXPECT_STREQ(text, "\xC3\xA9\xC0\x80");
}

TEST_F(StringBuffers, NullOrForeignBuffersAreLeftAloneSilently) {
    // Four characters without a terminator, so that even a single zero written on failure would
    // show in the final memcmp.
    char text[4] = {'k', 'e', 'e', 'p'};
    jobject notABuffer = NewRecord(kSerial);
    testing::internal::CaptureStdout();
    EXPECT_EQ(StringBufferRead(Env(), nullptr, "op", text, sizeof text), StringBufferResult::NullBuffer);
    EXPECT_EQ(StringBufferClear(Env(), nullptr, "op"), StringBufferResult::NullBuffer);
    EXPECT_EQ(StringBufferAppend(Env(), nullptr, "op", "x"), StringBufferResult::NullBuffer);
    // An object of another class gives Failed where null gives NullBuffer. The failed method
    // lookup must not leave an exception either, which the fixture checks at the end.
    EXPECT_EQ(StringBufferRead(Env(), notABuffer, "op", text, sizeof text), StringBufferResult::Failed);
    EXPECT_EQ(StringBufferClear(Env(), notABuffer, "op"), StringBufferResult::Failed);
    EXPECT_EQ(StringBufferAppend(Env(), notABuffer, "op", "x"), StringBufferResult::Failed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(std::memcmp(text, "keep", 4), 0);
}

TEST_F(StringBuffers, ClearEmptiesAndAppendAddsToTheEnd) {
    jobject buffer = NewStringBuffer("abc");
    EXPECT_EQ(StringBufferAppend(Env(), buffer, "op", "def"), StringBufferResult::Done);
    EXPECT_EQ(BufferText(buffer), "abcdef");
    // A null text counts as success and adds nothing. Passed on to Java's own append it would have
    // added the word "null".
    EXPECT_EQ(StringBufferAppend(Env(), buffer, "op", nullptr), StringBufferResult::Done);
    EXPECT_EQ(BufferText(buffer), "abcdef");
    EXPECT_EQ(StringBufferClear(Env(), buffer, "op"), StringBufferResult::Done);
    EXPECT_EQ(BufferText(buffer), "");
}

TEST_F(Records, JavaTextGivesModifiedUtf8OrANullPointer) {
    // A null string is a valid input: it gives a null pointer but is not reported as a failure, so
    // callers must ask Failed() and not test the pointer.
    const JavaText none(Env(), nullptr);
    EXPECT_EQ(none.Pointer(), nullptr);
    EXPECT_FALSE(none.Failed());
    jstring string = Env()->NewStringUTF("COM1");
    const JavaText text(Env(), string);
    EXPECT_FALSE(text.Failed());
    EXPECT_STREQ(text.Chars(), "COM1");
    EXPECT_EQ(text.Pointer(), static_cast<const void*>(text.Chars()));
}

TEST_F(Records, FailCallClearsAPendingExceptionAndGivesZero) {
    // Looking up a class that does not exist is a simple way to get a real pending exception; the
    // assertion makes sure there is something to clear.
    Env()->FindClass("com/morvane/NoSuchClass");
    ASSERT_TRUE(Env()->ExceptionCheck());
    EXPECT_EQ(FailCall(Env()), 0);
    EXPECT_FALSE(Env()->ExceptionCheck());
}

}  // namespace
