package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.morvane.sim.SimulatedRuntime;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * The control class where the program's runtime is not the simulated one:
 * run in JVMs of their own, one without a TzWin64.dll on the library search
 * path, one with another library named as the runtime. Every method fails
 * with a message that says so; the environment variable TZ_TEST_EXPECTED
 * holds a part of it.
 */
@Tag("sim-control-missing")
class SimulatedRuntimeMissingTest {
    @Test
    void everyMethodSaysThatTheRuntimeIsNotTheSimulatedOne() {
        String expected = System.getenv("TZ_TEST_EXPECTED");
        for (Runnable call : new Runnable[] {
            SimulatedRuntime::reset, () -> SimulatedRuntime.load("keys.ini"), () -> SimulatedRuntime.pullBox("A"),
            () -> SimulatedRuntime.callCount("TzbOpen2"), SimulatedRuntime::location,
        }) {
            IllegalStateException e = assertThrows(IllegalStateException.class, call::run);
            assertTrue(e.getMessage().contains(expected), e.getMessage());
        }
    }
}
