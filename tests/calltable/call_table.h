// One table of calls of the library's natives, and the driver that makes
// them through a JNIEnv and prints what each call did in one canonical text.
//
// Written against plain JNI only (jni.h), so that the same code runs inside
// a real Java virtual machine (tz_calltable_jni, called from CallTable.java)
// and on the tests' own JNI host (calltable_host, on both builds): the texts
// of the runs are compared with one expected text, expected.txt.
#pragma once

#include <jni.h>

#include <string>

namespace calltable {

// Makes every call of the table, in order, through `env` and returns the
// text: per row its name, the result, the last error the API reports, the
// class of a pending exception (cleared), then every field of every record,
// array and string buffer the call was handed, and at the end how many rows
// called each native of the API. The simulated runtime must answer from the
// key file tests/calltable/keys.ini in a fresh process: the handles it gives
// then are the same on every run.
std::string RunCallTable(JNIEnv* env);

}  // namespace calltable
