package com.morvane.reliability;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.concurrent.Callable;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.Test;

/**
 * 32 threads call every native method at the same time, starting with the
 * very first native call of the process (run in a JVM of its own), so the
 * runtime is loaded and every identifier cache is filled while they race.
 * Each thread makes the same calls with the same arguments on objects of
 * its own; afterwards one thread makes them again alone. Every thread must
 * have seen exactly what the lone thread sees.
 */
class ConcurrentCallsTest {
    static final int THREADS = 32;
    static final int ROUNDS = 10;

    @Test
    void everyNativeMethodFromManyThreadsAtOnce() throws Exception {
        long seed = Long.getLong("tz.seed", 1);
        RuntimeProgram.reset();
        // A fixed program in which every entry succeeds, so the write-backs run.
        RuntimeProgram.randomize(new Arguments(new Random(seed)), true);
        List<Method> methods = NativeMethods.all();

        CyclicBarrier start = new CyclicBarrier(THREADS);
        ExecutorService pool = Executors.newFixedThreadPool(THREADS);
        List<Future<List<String>>> seen = new ArrayList<>();
        for (int t = 0; t < THREADS; t++) {
            seen.add(pool.submit((Callable<List<String>>) () -> {
                // Arguments are made before the barrier: the first native call comes after it.
                List<Object[]> args = arguments(methods, seed);
                start.await();
                return callAll(methods, args);
            }));
        }
        List<List<String>> results = new ArrayList<>();
        for (Future<List<String>> result : seen) results.add(result.get());
        pool.shutdown();

        List<String> alone = callAll(methods, arguments(methods, seed));
        for (List<String> result : results) {
            for (int i = 0; i < alone.size(); i++) assertEquals(alone.get(i), result.get(i));
        }
        RuntimeProgram.reset();
    }

    /** ROUNDS sets of arguments for every method, from the same seed in every thread. */
    static List<Object[]> arguments(List<Method> methods, long seed) {
        Arguments random = new Arguments(new Random(seed * 31 + 7));
        List<Object[]> args = new ArrayList<>();
        for (int round = 0; round < ROUNDS; round++) {
            for (Method method : methods) args.add(NativeMethods.arguments(method, random));
        }
        return args;
    }

    /** Calls each method with its arguments; per call its result or what it threw, then the arguments as left. */
    static List<String> callAll(List<Method> methods, List<Object[]> args) {
        List<String> seen = new ArrayList<>();
        for (int i = 0; i < args.size(); i++) {
            Method method = methods.get(i % methods.size());
            String outcome;
            try {
                outcome = String.valueOf(NativeMethods.call(method, args.get(i)));
            } catch (Throwable e) {
                outcome = e.getClass().getName();
            }
            seen.add(NativeMethods.name(method) + " -> " + outcome + " " + NativeMethods.describe(args.get(i)));
        }
        return seen;
    }
}
