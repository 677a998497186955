package com.example.licence;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.example.licence.LicenceCheck.LicenceException;
import com.example.licence.LicenceCheck.Session;
import com.morvane.sim.SimulatedKeys;
import com.morvane.sim.SimulatedRuntime;
import com.morvane.sim.SimulatedRuntime.When;
import org.junit.jupiter.api.Test;

/**
 * The licence check's error paths, each made on demand in the simulated
 * runtime: the key file of the class (or of the method) is loaded before
 * each test and the machine reset after it.
 */
@SimulatedKeys("present.ini")
class LicenceErrorsTest {
    @Test
    void theKeyPulledMidSessionEndsTheLicenceUntilItIsBack() {
        try (Session session = new LicenceCheck(4660, 1).start()) {
            assertTrue(session.isValid());
            SimulatedRuntime.pullBox("Licence");
            assertFalse(session.isValid());
            assertEquals(21, LicenceCheck.lastError()); // the key is gone
            SimulatedRuntime.putBackBox("Licence");
            assertTrue(session.isValid());
        }
    }

    @Test
    @SimulatedKeys("network.ini")
    void everyNetworkLicenceInUseRefusesTheNextSession() {
        LicenceCheck check = new LicenceCheck("KeyServer", 4660, 1);
        try (Session mine = check.start()) { // the second of two licences
            LicenceException e = assertThrows(LicenceException.class, check::start);
            assertEquals(26, e.error());
            assertEquals("every network licence is in use (last error 26)", e.getMessage());
        }
        check.start().close(); // given back, it can be taken again
    }

    @Test
    @SimulatedKeys("network.ini")
    void anUnreachableServerIsNoLicence() {
        SimulatedRuntime.stopServer("KeyServer");
        LicenceException e = assertThrows(LicenceException.class, new LicenceCheck("KeyServer", 4660, 1)::start);
        assertEquals(27, e.error());
        assertEquals(2, SimulatedRuntime.callCount("TzbOpen2")); // tried twice: 27 is no answer, not a refusal
    }

    @Test
    void aOneOffErrorOnTheSecondOpenIsTriedAgain() {
        SimulatedRuntime.fail("TzbOpen2", 31, When.call(2));
        LicenceCheck check = new LicenceCheck(4660, 1);
        check.start().close();
        check.start().close(); // the second open fails once, its retry succeeds
        assertEquals(3, SimulatedRuntime.callCount("TzbOpen2"));
        assertEquals(2, SimulatedRuntime.callCount("TzbClose2"));
    }
}
