package com.example.licence;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

/** Run with the key file keys/present.ini: the program's key is there. */
class LicensedTest {
    @Test
    void theProgramRunsWithItsKey() {
        assertTrue(new LicenceCheck(4660, 1).isLicensed());
    }

    @Test
    void anotherProgramOfTheFirmDoesNot() {
        assertFalse(new LicenceCheck(4660, 2).isLicensed());
        assertEquals(22, LicenceCheck.lastError()); // the key has no such entry
    }
}
