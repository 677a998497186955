package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.morvane.TzJavaApi;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * Behaviour of the native methods that a review against their documented
 * algorithms found missing, kept here so that it stays as documented.
 */
class ConformanceTest {
    static final int LIST_PORT = 38;

    final Probe rt = Probe.main();

    @BeforeEach
    void reset() {
        rt.reset();
        Probe.ext().reset();
    }

    /**
     * The box list is written back on every non-zero result: the runtime's
     * cBox goes to Java as it is, and the serial records come only from the
     * ten the 88-byte buffer holds, one per array element. A cBox above ten
     * makes nothing read past the buffer, so it is no reason to refuse.
     */
    @Test
    void listPortDeliversACountOfBoxesAboveTen() {
        byte[] result = PortsTest.boxList(5, 12, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
        rt.setResult(LIST_PORT, 0, 1);
        rt.setOutput(LIST_PORT, 0, 3, result);
        TzJavaApi.TZBBOXLIST list = PortsTest.listOf(10);

        assertEquals(1, TzJavaApi.TzbListPort2(1, 0, "COM1", list));
        assertEquals(5, list.flCtrl);
        assertEquals(12, list.cBox);
        assertEquals(3, list.usReserved);
        for (int i = 0; i < 10; i++) {
            assertEquals(i + 1, list.atzbsr[i].ulSerial, "serial " + i);
        }
    }
}
