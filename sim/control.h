/* Control face of the simulated runtime: a test changes the machine of the
 * virtual keys while its program runs. TzWin64.dll exports these by name,
 * beside the natives of the Java class com.morvane.sim.SimulatedRuntime,
 * which call them (sim/control_jni.cpp); the real runtime has neither.
 *
 * From the first call of any of them on, the calls of each entry are
 * counted, from 1 since the key file was loaded or the machine reset. Texts
 * are zero-terminated; entries, boxes and servers are named as in a key
 * file (docs/key-file.md, [Faults]). A message buffer receives at most
 * `size` bytes, zero-terminated; it may be null.
 */
#ifndef TZSIM_CONTROL_H
#define TZSIM_CONTROL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the key file `path` at once: a new machine, no handle open, counts
 * from 0, every thread's last error 0. 1, or 0 with the one-line reason
 * in `message`; the keys then fail every call with last error 30. */
int32_t TzSimControlLoad(const char* path, char* message, uint32_t size);

/* Adds a fault rule in the form of a [Faults] value, "TzbOpen2, 22, call 2"
 * (always, call n, from n, every n); it counts with the calls made since
 * the load or reset. 1, or 0 with the reason in `message`. */
int32_t TzSimControlFault(const char* rule, char* message, uint32_t size);

/* Pulls the box of section [Box <box>] (pulled 1) or puts it back (0). 1,
 * or 0 when the machine has no such box. */
int32_t TzSimControlPull(const char* box, int32_t pulled);

/* Stops the server of section [Server <server>] (down 1) or starts it
 * again (0). 1, or 0 when the machine has no such server. */
int32_t TzSimControlDown(const char* server, int32_t down);

/* Back to the machine as its key file was loaded: the file's fault rules
 * and events only, every box in, every server up, no handle or memory
 * block open, counts from 0, every thread's last error 0. */
void TzSimControlReset(void);

/* The calls of `entry` (its runtime name, "TzbOpen2") since the load or
 * reset into *count: 1, or 0 for a name that is no entry of the virtual
 * keys. */
int32_t TzSimControlCalls(const char* entry, uint32_t* count);

typedef int32_t (*TzSimControlLoadFn)(const char*, char*, uint32_t);
typedef int32_t (*TzSimControlFaultFn)(const char*, char*, uint32_t);
typedef int32_t (*TzSimControlPullFn)(const char*, int32_t);
typedef int32_t (*TzSimControlDownFn)(const char*, int32_t);
typedef void (*TzSimControlResetFn)(void);
typedef int32_t (*TzSimControlCallsFn)(const char*, uint32_t*);

#ifdef __cplusplus
}
#endif

#endif
