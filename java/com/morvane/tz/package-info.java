/**
 * The hardware-key runtime as Java values: versions, ports, boxes with their
 * entry tables and pages, opened entries, memory blocks, key servers and
 * their clusters. The entry class is {@link com.morvane.tz.KeyRuntime}; the
 * handles {@link com.morvane.tz.OpenedEntry} and
 * {@link com.morvane.tz.MemoryBlock} are closed with try-with-resources,
 * everything else is an immutable record.
 *
 * <p>The package is Java over the raw API of {@link com.morvane.TzJavaApi}.
 * A failing call throws a {@link com.morvane.tz.TzException} with the raw
 * call's name and the runtime's last error; lists come whole or not at
 * all. A number is refused with an {@link java.lang.IllegalArgumentException}
 * when the raw record's field cannot hold it (each range is stated where the
 * number is taken), and every loop over runtime answers is bounded.
 *
 * <p>Java 17 and later: the package uses records and pattern matching, and
 * its classes have class-file version 61. The raw API it is written over,
 * package {@code com.morvane} in the same jar, is compiled for Java 8.
 *
 * <p>Opening an entry and reading its status:
 * <pre>{@code
 * for (String port : KeyRuntime.ports()) {
 *     System.out.println(port + ": " + KeyRuntime.boxes(port));
 * }
 * try (OpenedEntry entry = KeyRuntime.open(10, 100)) {
 *     System.out.println(entry.description().port() + ": " + entry.status());
 * } catch (TzException e) {
 *     System.err.println(e.call() + ": " + e.errorName());
 * }
 * }</pre>
 *
 * <p>Threads: every class may be used from any thread. The runtime keeps
 * the last error per thread, so the error a {@code TzException} carries is
 * that of its own call, whatever other threads call at the same time (raw
 * calls through {@code TzJavaApi} included). The calls of this package are
 * serialised by one lock; a handle may be shared between threads and is
 * closed once.
 */
package com.morvane.tz;
