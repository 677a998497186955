package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.morvane.sim.SimulatedKeys;
import com.morvane.sim.SimulatedRuntime;
import com.morvane.tz.KeyRuntime;
import com.morvane.tz.Serial;
import com.morvane.tz.TzError;
import com.morvane.tz.TzException;
import java.util.List;
import org.junit.jupiter.api.MethodOrderer;
import org.junit.jupiter.api.Nested;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestMethodOrder;

/**
 * The JUnit extension: the key file of the class or method is loaded before
 * each test and the machine reset after it, so what one test pulls or makes
 * fail never reaches the next. Relative paths come from the folder of the
 * property com.morvane.sim.keys.
 */
@Tag("sim-control")
@SimulatedKeys("control-keys.ini")
@TestMethodOrder(MethodOrderer.OrderAnnotation.class)
class SimulatedKeysTest {
    static final Serial LICENCE = new Serial(2000001, 0);
    static final Serial SPARE = new Serial(2000002, 0);

    @Test
    @Order(1)
    void aTestPullsABoxAndMakesACallFail() {
        SimulatedRuntime.pullBox("Licence");
        SimulatedRuntime.fail("TzbEnumPorts2", 4, SimulatedRuntime.When.always());
        assertEquals(List.of(SPARE), KeyRuntime.boxes("USB"));
        assertEquals(1, SimulatedRuntime.callCount("TzbListPort2"));
    }

    @Test
    @Order(2)
    void theNextStartsFromTheKeyFile() {
        assertEquals(List.of(LICENCE, SPARE), KeyRuntime.boxes("USB"));
        assertEquals(List.of("USB"), KeyRuntime.ports());
        assertEquals(1, SimulatedRuntime.callCount("TzbListPort2"));
    }

    @Test
    @Order(3)
    @SimulatedKeys("control-faults.ini")
    void aMethodsKeyFileWinsOverTheClasss() {
        assertEquals(List.of(LICENCE), KeyRuntime.boxes("USB"));
        KeyRuntime.open(4660, 1).close();
        TzException e = assertThrows(TzException.class, () -> KeyRuntime.open(4660, 1));
        assertEquals(TzError.ENTRY_NOT_FOUND, e.error());
        KeyRuntime.open(4660, 1).close();
    }

    @Nested
    class Inner {
        @Test
        void aNestedClassTakesTheKeyFileOfItsEnclosingClass() {
            assertEquals(List.of(LICENCE, SPARE), KeyRuntime.boxes("USB"));
        }
    }

    @Nested
    @SimulatedKeys("control-faults.ini")
    class InnerWithItsOwn {
        @Test
        void aNestedClassMayNameItsOwn() {
            assertEquals(List.of(LICENCE), KeyRuntime.boxes("USB"));
        }
    }
}
