/**
 * The raw Java API of the hardware-key runtime: {@link com.morvane.TzJavaApi}
 * (the runtime TzWin64.dll) and {@link com.morvane.TzExtended} (the extended
 * runtime TzExt64.dll), with the record classes nested in {@code TzJavaApi}.
 *
 * <p>Every method is static and native (or Java over natives of the
 * library tezraljni64, which the class loads): it copies its arguments and
 * record fields into native form, calls one runtime function and, when the
 * runtime reports success (a non-zero result), copies the results back into
 * the records, arrays and string buffers it was given. Numbers are narrowed
 * to the bits of their native field. A failing call throws nothing: a
 * result of 0 is a failure and {@link com.morvane.TzJavaApi#TzbGetLastError()}
 * tells the reason, 4 for what Java handed in that the library refuses
 * (a null record, an array too short) without calling the runtime. Only
 * {@code TzbReadMem} and {@code TzbWriteMem} throw, an
 * {@code ArrayIndexOutOfBoundsException} for a size beyond the array. The
 * Javadoc of {@link com.morvane.TzJavaApi} says which call refuses what, and
 * what the simulated runtime takes each argument as
 * (<a href="doc-files/key-file.md">key-file.md</a>). The idiomatic layer
 * {@link com.morvane.tz} turns these calls into Java values and exceptions.
 *
 * <p>Listing the ports:
 * <pre>{@code
 * StringBuffer name = new StringBuffer();
 * int count = TzJavaApi.TzbEnumPorts2(0, 0, name);
 * if (count == 0) {
 *     System.err.println("no port: error " + TzJavaApi.TzbGetLastError());
 * }
 * for (int i = 0; i < count; i++) {
 *     if (i > 0) {
 *         TzJavaApi.TzbEnumPorts2(i, 0, name);
 *     }
 *     System.out.println(name);
 * }
 * }</pre>
 *
 * <p>Threads: every method may be called from any thread, at the same time
 * as others. The runtime's last error is the calling thread's, as Windows
 * keeps a thread's last error, so a thread reads the reason of its own last
 * call whatever other threads call in between. A record, array or string
 * buffer handed to a call must not be changed by another thread during it.
 *
 * <p>Java 8 and later: the package, the native library's loader included,
 * is compiled for Java 8 (class-file version 52) and uses nothing of a later
 * Java. The idiomatic layer {@code com.morvane.tz} in the same jar needs
 * Java 17; a program on an earlier Java uses this package alone.
 */
package com.morvane;
