package com.morvane.reliability;

import com.morvane.test.Probe;

/**
 * Programs the simulated runtime with random results and random bytes in
 * every buffer an entry writes: counts beyond the buffers, text offsets
 * pointing anywhere, texts without their terminating zero. Only the fields
 * that hold real pointers are given valid ones (the runtime owns those
 * texts and never hands out a wild pointer); they point at random texts.
 */
final class RuntimeProgram {
    private RuntimeProgram() {}

    /** Ordinal entries of the main runtime and the three network-monitoring entries. */
    private static final int FIRST_ORDINAL = 20;
    private static final int LAST_ORDINAL = 72;
    private static final int[] NAMED = {304, 305, 306};
    /** Buffers the entries write: {entry, argument}. */
    private static final int[][] OUTPUTS = {
        {31, 1}, {34, 5}, {38, 3}, {39, 4}, {42, 3}, {43, 2}, {47, 2}, {48, 2}, {50, 2}, {52, 1}, {54, 2},
        {60, 1}, {61, 2}, {304, 2}, {305, 3}, {306, 4},
    };
    /** Pointer fields of written records: {entry, argument, offset}. */
    private static final int[][] POINTERS = {{34, 5, 16}, {42, 3, 8}, {47, 2, 16}, {50, 2, 8}, {50, 2, 16}};

    /**
     * A new random program for every entry. With {@code succeed} every
     * result is non-zero and small, so the write-backs run.
     */
    static void randomize(Arguments random, boolean succeed) {
        Probe main = Probe.main();
        for (int entry = FIRST_ORDINAL; entry <= LAST_ORDINAL; entry++) main.setResult(entry, 0, result(random, succeed));
        for (int entry : NAMED) main.setResult(entry, 0, result(random, succeed));
        for (int[] output : OUTPUTS) main.setOutput(output[0], 0, output[1], random.nextOutput());
        for (int[] pointer : POINTERS) {
            main.setOutputText(pointer[0], 0, pointer[1], pointer[2], random.nextRuntimeText());
        }
        Probe ext = Probe.ext();
        ext.setResult(1, 0, result(random, succeed));
        ext.setResult(4, 0, result(random, succeed));
    }

    private static long result(Arguments random, boolean succeed) {
        return succeed ? 1 + (random.nextResult() & 0xFF) : random.nextResult();
    }

    static void reset() {
        Probe.main().reset();
        Probe.ext().reset();
    }
}
