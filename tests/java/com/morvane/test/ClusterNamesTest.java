package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.morvane.TzJavaApi;
import java.util.Arrays;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Cluster names reach the StringBuffers as the virtual machine reads the
 * runtime's modified UTF-8, whether a name is plain ASCII, holds other
 * bytes, or is shared by several records.
 */
class ClusterNamesTest {
    final Probe rt = Probe.main();

    @BeforeEach
    void reset() {
        rt.reset();
    }

    static Stream<Arguments> names() {
        byte[] eAcute = {'C', (byte) 0xC3, (byte) 0xA9};
        byte[] euro = {(byte) 0xE2, (byte) 0x82, (byte) 0xAC, '1'};
        byte[] encodedZero = {'A', (byte) 0xC0, (byte) 0x80, 'B'};
        byte[] ascii = {'N', 'E', 'T'};
        return Stream.of(
                Arguments.of("ASCII only", new byte[][] {ascii, {'X'}, ascii}, new String[] {"NET", "X", "NET"}),
                Arguments.of("two-byte character", new byte[][] {eAcute, ascii, eAcute},
                        new String[] {"C\u00e9", "NET", "C\u00e9"}),
                Arguments.of("three-byte character", new byte[][] {ascii, euro}, new String[] {"NET", "\u20ac1"}),
                Arguments.of("modified UTF-8 zero", new byte[][] {encodedZero, {}}, new String[] {"A\u0000B", ""}));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("names")
    void namesAreAppendedAsTheVirtualMachineReadsThem(String name, byte[][] texts, String[] expected) {
        byte[] result = MonitorTest.clusterList(texts.length, 0);
        // Each text once, from byte 150 on; records whose texts are equal share one.
        int[] offsets = new int[texts.length];
        int at = 150;
        for (int i = 0; i < texts.length; i++) {
            offsets[i] = at;
            for (int j = 0; j < i; j++) {
                if (Arrays.equals(texts[j], texts[i])) offsets[i] = offsets[j];
            }
            if (offsets[i] == at) {
                System.arraycopy(texts[i], 0, result, at, texts[i].length);
                at += texts[i].length + 1;
            }
            int start = 12 + 24 * i;
            Le.putU32(result, start + 4, offsets[i] - start);
        }
        rt.setResult(MonitorTest.CLUSTER, 0, 236);
        rt.setOutput(MonitorTest.CLUSTER, 0, 3, result);
        TzJavaApi.TZMCLUSTERLIST list = MonitorTest.clusters(texts.length);
        assertEquals(236, TzJavaApi.TzmQueryNetCluster(1, 0, 0, list));
        for (int i = 0; i < texts.length; i++) {
            assertEquals("#" + expected[i], list.atzmclu[i].szName.toString(), "cluster " + i);
            assertEquals(0x1000 + i, list.atzmclu[i].ulFirmCode);
        }
    }
}
