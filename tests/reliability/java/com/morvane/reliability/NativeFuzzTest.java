package com.morvane.reliability;

import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.Test;

/**
 * Every native method called many times with random arguments against a
 * runtime that answers with random results and random buffer contents. No
 * call may crash the virtual machine or leave an exception behind other than
 * the one its method documents; reads outside the native buffers are caught
 * when the library is built with the address sanitizer. Seeded (system
 * property tz.seed) and bounded by a fixed number of calls.
 */
class NativeFuzzTest {
    static final int CALLS_PER_METHOD = Integer.getInteger("tz.fuzz.calls", 10_000);
    /** A new runtime program every so many calls; the probe's records are dropped less often. */
    static final int PROGRAM_EVERY = 37;
    static final int RESET_EVERY = 997;

    @Test
    void everyNativeMethodTakesRandomArgumentsAndRandomRuntimeAnswers() {
        long seed = Long.getLong("tz.seed", 11);
        List<String> unbound = new ArrayList<>();
        int bound = 0;
        for (Method method : NativeMethods.all()) {
            Random random = new Random(seed ^ NativeMethods.name(method).hashCode());
            Arguments arguments = new Arguments(random);
            RuntimeProgram.reset();
            int thrown = 0;
            int succeeded = 0;  // calls with a result other than 0 or false: the write-back paths ran
            long started = System.nanoTime();
            for (int call = 0; call < CALLS_PER_METHOD; call++) {
                if (call % RESET_EVERY == 0) RuntimeProgram.reset();
                if (call % PROGRAM_EVERY == 0) RuntimeProgram.randomize(arguments, random.nextBoolean());
                Object[] args = NativeMethods.arguments(method, arguments);
                try {
                    if (succeeded(NativeMethods.call(method, args))) succeeded++;
                } catch (UnsatisfiedLinkError e) {
                    unbound.add(NativeMethods.name(method));
                    break;
                } catch (Throwable e) {
                    if (!NativeMethods.mayThrow(method, e)) {
                        fail(NativeMethods.name(method) + " call " + call + " (seed " + seed + ") threw " + e
                                + "; arguments after the call: " + NativeMethods.describe(args), e);
                    }
                    thrown++;
                }
                if (call == CALLS_PER_METHOD - 1) bound++;
            }
            System.out.printf("%s: %d ms, %d successful calls, %d array-bounds exceptions%n",
                              NativeMethods.name(method), (System.nanoTime() - started) / 1_000_000, succeeded, thrown);
        }
        RuntimeProgram.reset();
        System.out.println(bound + " native methods called " + CALLS_PER_METHOD + " times each");
        if (!unbound.isEmpty()) System.out.println("not bound in this library yet: " + unbound);
        assertTrue(bound > 0, "no native method could be called");
    }

    static boolean succeeded(Object result) {
        if (result instanceof Boolean) return (Boolean) result;
        return result instanceof Number && ((Number) result).longValue() != 0;
    }
}
