package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.morvane.TzJavaApi;
import com.morvane.tz.KeyRuntime;
import com.morvane.tz.OpenedEntry;
import com.morvane.tz.Serial;
import com.morvane.tz.TzError;
import com.morvane.tz.TzException;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * Lists longer than the raw records hold (ten boxes, ten entries), against
 * the virtual keys of keys/long-lists.ini: the runtime answers with more
 * data than the buffer, the raw API reports it as its calls define (the
 * entry table through a handle with 12, by port and serial with the
 * runtime's 5, the box list with its whole count), and the Java layer
 * refuses to cut the list with {@code MORE_DATA}.
 */
@Tag("virtual-keys")
class LayerLongListsTest {
    static final Serial BIG = new Serial(500, 0);

    @Test
    void theBoxListOfElevenBoxes() {
        TzJavaApi.TZBBOXLIST list = new TzJavaApi.TZBBOXLIST();
        list.atzbsr = new TzJavaApi.TZBSERIAL[10];
        assertEquals(8 + 11 * 8, TzJavaApi.TzbListPort2(0, 0, "USB", list));
        assertEquals(11, list.cBox);
        assertEquals(10, list.atzbsr[9].ulSerial);
        TzException e = assertThrows(TzException.class, () -> KeyRuntime.boxes("USB"));
        assertEquals(TzError.MORE_DATA, e.error());
    }

    @Test
    void theEntryTableOfElevenEntries() {
        TzJavaApi.TZBSERIAL serial = new TzJavaApi.TZBSERIAL();
        serial.ulSerial = 500;
        TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
        TzJavaApi.TzbSetLastError(0);
        assertEquals(0, TzJavaApi.TzbListBox2(0, 0, 0, "LPT1", serial, data));
        assertEquals(5, TzJavaApi.TzbGetLastError());
        TzException e = assertThrows(TzException.class, () -> KeyRuntime.entries("LPT1", BIG));
        assertEquals(TzError.MORE_DATA, e.error());

        try (OpenedEntry entry = KeyRuntime.open("LPT1", 10, 11)) {
            assertNotEquals(0, entry.handle());
            assertEquals(0, TzJavaApi.TzbQueryEntry2(entry.handle(), 0, data));
            assertEquals(12, TzJavaApi.TzbGetLastError());
        }
    }
}
