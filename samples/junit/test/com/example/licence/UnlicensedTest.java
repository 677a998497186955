package com.example.licence;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import org.junit.jupiter.api.Test;

/** Run with the key file keys/none.ini: no key on the machine. */
class UnlicensedTest {
    @Test
    void theProgramDoesNotRunWithoutItsKey() {
        assertFalse(new LicenceCheck(4660, 1).isLicensed());
        assertEquals(21, LicenceCheck.lastError()); // no key found
    }
}
