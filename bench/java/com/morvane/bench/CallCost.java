package com.morvane.bench;

import com.morvane.TzJavaApi;
import com.morvane.test.Probe;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import javax.imageio.ImageIO;

/**
 * Cost per call of the library's native methods against the JNI floor (an
 * empty native method) and against the same runtime entries called through
 * JNA, interface and direct mapping. The simulated runtime answers every
 * entry with a full result (ten serials, a full entry table, nine clusters,
 * 256 bytes of memory). Prints a table and writes a PNG chart (first
 * argument: its path).
 *
 * <p>Each case is warmed up and then timed in rounds of a fixed number of
 * calls; the figure is the median round. The simulated runtime's own work
 * per call is measured too, with a C++ loop over the entry: it is in every
 * figure, ours and JNA's alike.
 */
public final class CallCost {
    private CallCost() {}

    static final int ROUND_NANOS = 40_000_000;
    static final int WARM_ROUNDS = 8;
    static final int TIMED_ROUNDS = 9;

    static volatile long sink;

    interface Loop {
        void run(int calls);
    }

    /** Median nanoseconds per call, or NaN when the call cannot be made (a native not in this library). */
    static double nanosPerCall(Loop loop) {
        try {
            loop.run(1);
        } catch (UnsatisfiedLinkError e) {
            return Double.NaN;
        }
        int calls = 100;
        while (time(loop, calls) < ROUND_NANOS / 4) calls *= 2;
        calls *= 4;
        for (int i = 0; i < WARM_ROUNDS; i++) time(loop, calls);
        double[] rounds = new double[TIMED_ROUNDS];
        for (int i = 0; i < TIMED_ROUNDS; i++) rounds[i] = (double) time(loop, calls) / calls;
        Arrays.sort(rounds);
        return rounds[TIMED_ROUNDS / 2];
    }

    static long time(Loop loop, int calls) {
        long start = System.nanoTime();
        loop.run(calls);
        return System.nanoTime() - start;
    }

    // ------------------------------------------------------------------
    // The runtime's answers

    static final int GET_VERSION2 = 33, LIST_PORT2 = 38, QUERY_ENTRY2 = 47, READ_MEM = 60, QUERY_NET_CLUSTER = 305;

    static ByteBuffer le(int size) {
        return ByteBuffer.allocate(size).order(ByteOrder.LITTLE_ENDIAN);
    }

    static void programRuntime() {
        Probe rt = Probe.main();
        rt.reset();
        rt.setResult(GET_VERSION2, 0, 0x0206);

        ByteBuffer list = le(88).putInt(1).putShort((short) 10).putShort((short) 0);
        for (int i = 0; i < 10; i++) list.putInt(0x1000 + i).putShort((short) 0xFF).putShort((short) 0);
        rt.setResult(LIST_PORT2, 0, 1);
        rt.setOutput(LIST_PORT2, 0, 3, list.array());

        ByteBuffer table = le(208).putInt(1).putShort((short) 2).putShort((short) 10);
        for (int i = 0; i < 10; i++) table.putInt(1).putInt(0x100 + i).putInt(0x200 + i).putInt(i).putInt(2 * i);
        rt.setResult(QUERY_ENTRY2, 0, 208);
        rt.setOutput(QUERY_ENTRY2, 0, 2, table.array());

        ByteBuffer clusters = le(236).putInt(1).putInt(7).putShort((short) 9).putShort((short) 0);
        for (int i = 0; i < 9; i++) {
            int start = 12 + 24 * i;
            clusters.putInt(1).putInt(228 - start).putInt(0x100 + i).putInt(0x200 + i);
            clusters.putShort((short) i).putShort((short) 10).putShort((short) 5).putShort((short) 5);
        }
        clusters.put(new byte[] {'N', 'E', 'T', 0});
        rt.setResult(QUERY_NET_CLUSTER, 0, 228);
        rt.setOutput(QUERY_NET_CLUSTER, 0, 3, clusters.array());

        byte[] memory = new byte[256];
        for (int i = 0; i < memory.length; i++) memory[i] = (byte) i;
        rt.setResult(READ_MEM, 0, 256);
        rt.setOutput(READ_MEM, 0, 1, memory);
    }

    // ------------------------------------------------------------------
    // The cases

    static final class Row {
        final String name;
        final double ours, jnaInterface, jnaDirect;

        Row(String name, double ours, double jnaInterface, double jnaDirect) {
            this.name = name;
            this.ours = ours;
            this.jnaInterface = jnaInterface;
            this.jnaDirect = jnaDirect;
        }
    }

    static TzJavaApi.TZBBOXLIST boxList() {
        TzJavaApi.TZBBOXLIST list = new TzJavaApi.TZBBOXLIST();
        list.atzbsr = new TzJavaApi.TZBSERIAL[10];
        return list;
    }

    static TzJavaApi.TZBBOXDATA boxData() {
        TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
        data.atzbbxe = new TzJavaApi.TZBBOXENTRY[10];
        return data;
    }

    static TzJavaApi.TZMCLUSTERLIST clusterList() {
        TzJavaApi.TZMCLUSTERLIST list = new TzJavaApi.TZMCLUSTERLIST();
        list.atzmclu = new TzJavaApi.TZMCLUSTER[9];
        for (int i = 0; i < 9; i++) {
            list.atzmclu[i] = new TzJavaApi.TZMCLUSTER();
            list.atzmclu[i].szName = new StringBuffer();
        }
        return list;
    }

    /** The cluster names grow by one text per call; they are emptied now and then. */
    static void trimNames(TzJavaApi.TZMCLUSTERLIST list, int call) {
        if ((call & 1023) == 0) {
            for (TzJavaApi.TZMCLUSTER cluster : list.atzmclu) cluster.szName.setLength(0);
        }
    }

    public static void main(String[] args) throws IOException {
        programRuntime();
        JnaRuntime.Tz jna = JnaRuntime.load();

        double floor = nanosPerCall(n -> {
            long s = 0;
            for (int i = 0; i < n; i++) s += Floor.empty(i);
            sink = s;
        });
        List<Row> rows = new ArrayList<>();

        rows.add(new Row("TzbGetVersion2",
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += TzJavaApi.TzbGetVersion2(0);
                sink = s;
            }),
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += jna.ordinal_33(0);
                sink = s;
            }),
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += JnaRuntime.Direct.ordinal_33(0);
                sink = s;
            })));

        TzJavaApi.TZBBOXLIST ourList = boxList();
        JnaRuntime.BoxList jnaList = new JnaRuntime.BoxList();
        rows.add(new Row("TzbListPort2, 10 serials",
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += TzJavaApi.TzbListPort2(0, 0, "COM1", ourList) + ourList.atzbsr[9].ulSerial;
                sink = s;
            }),
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += jna.ordinal_38(0, 0, "COM1", jnaList, 88) + jnaList.atzbsr[9].ulSerial;
                sink = s;
            }),
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += JnaRuntime.Direct.ordinal_38(0, 0, "COM1", jnaList, 88) + jnaList.atzbsr[9].ulSerial;
                }
                sink = s;
            })));

        TzJavaApi.TZBBOXDATA ourData = boxData();
        JnaRuntime.BoxData jnaData = new JnaRuntime.BoxData();
        rows.add(new Row("TzbQueryEntry2, 10 entries",
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += TzJavaApi.TzbQueryEntry2(1, 0, ourData) + ourData.atzbbxe[9].ulData2;
                sink = s;
            }),
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += jna.ordinal_47(1, 0x20, jnaData, 208) + jnaData.atzbbxe[9].ulData2;
                sink = s;
            }),
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += JnaRuntime.Direct.ordinal_47(1, 0x20, jnaData, 208) + jnaData.atzbbxe[9].ulData2;
                }
                sink = s;
            })));

        TzJavaApi.TZMCLUSTERLIST ourClusters = clusterList();
        JnaRuntime.ClusterList jnaClusters = new JnaRuntime.ClusterList();
        rows.add(new Row("TzmQueryNetCluster, 9 clusters",
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += TzJavaApi.TzmQueryNetCluster(0, 0, 0, ourClusters) + ourClusters.atzmclu[8].idCluster;
                    trimNames(ourClusters, i);
                }
                sink = s;
            }),
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += jna.TzmQueryNetCluster(0, 0x80000, 0, jnaClusters, 236);
                    for (int c = 0; c < jnaClusters.cEntry; c++) s += jnaClusters.name(c).length();
                }
                sink = s;
            }),
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += JnaRuntime.Direct.TzmQueryNetCluster(0, 0x80000, 0, jnaClusters, 236);
                    for (int c = 0; c < jnaClusters.cEntry; c++) s += jnaClusters.name(c).length();
                }
                sink = s;
            })));

        byte[] ourMemory = new byte[256];
        byte[] jnaMemory = new byte[256];
        rows.add(new Row("TzbReadMem, 256 bytes",
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += TzJavaApi.TzbReadMem(1, ourMemory, 256) + ourMemory[255];
                sink = s;
            }),
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += jna.ordinal_60(1, jnaMemory, 256) + jnaMemory[255];
                sink = s;
            }),
            nanosPerCall(n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += JnaRuntime.Direct.ordinal_60(1, jnaMemory, 256) + jnaMemory[255];
                sink = s;
            })));

        double entry = nanosPerCall(n -> {
            long nanos = Floor.entryNanos(JnaRuntime.path(), "ordinal_33", n);
            if (nanos < 0) throw new IllegalStateException("ordinal_33 not found in " + JnaRuntime.path());
        });

        print(floor, entry, rows);
        if (args.length > 0) chart(floor, rows, new File(args[0]));
    }

    // ------------------------------------------------------------------
    // Table and chart

    static String figure(double value) {
        return Double.isNaN(value) ? "n/a" : String.format("%.0f", value);
    }

    static String ratio(double value) {
        return Double.isNaN(value) ? "n/a" : String.format("%.1f", value);
    }

    static void print(double floor, double entry, List<Row> rows) {
        System.out.printf("JNI floor (empty native method): %.1f ns per call%n", floor);
        System.out.printf("simulated runtime's own work (TzbGetVersion2 entry from C++): %.1f ns per call%n%n", entry);
        System.out.printf("%-32s %10s %10s %12s %12s %11s %11s%n", "call", "ours ns", "ours/floor",
                          "JNA iface ns", "JNA direct", "iface/ours", "direct/ours");
        for (Row row : rows) {
            System.out.printf("%-32s %10s %10s %12s %12s %11s %11s%n", row.name, figure(row.ours),
                              ratio(row.ours / floor), figure(row.jnaInterface), figure(row.jnaDirect),
                              ratio(row.jnaInterface / row.ours), ratio(row.jnaDirect / row.ours));
        }
        Row version = rows.get(0);
        System.out.printf("%nTzbGetVersion2 without the runtime's own work: %.1f ns = %.2f x the floor%n",
                          version.ours - entry, (version.ours - entry) / floor);
    }

    static void chart(double floor, List<Row> rows, File file) throws IOException {
        final int width = 1000, rowHeight = 70, top = 60, left = 250, right = 40;
        final int height = top + rows.size() * rowHeight + 50;
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = image.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, width, height);

        double max = floor;
        for (Row row : rows) {
            for (double v : new double[] {row.ours, row.jnaInterface, row.jnaDirect}) {
                if (!Double.isNaN(v)) max = Math.max(max, v);
            }
        }
        // Logarithmic axis from 1 ns to the next power of ten above the largest figure.
        double decades = Math.ceil(Math.log10(max));
        int plot = width - left - right;
        java.util.function.DoubleToIntFunction x = v -> left + (int) (plot * Math.log10(Math.max(v, 1)) / decades);

        g.setColor(Color.BLACK);
        g.setFont(new Font(Font.SANS_SERIF, Font.BOLD, 16));
        g.drawString("Nanoseconds per call (log scale); dashed line: empty JNI method", left, 25);
        g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, 12));
        for (int d = 0; d <= decades; d++) {
            int px = left + (int) (plot * d / decades);
            g.setColor(new Color(225, 225, 225));
            g.drawLine(px, top - 10, px, height - 40);
            g.setColor(Color.DARK_GRAY);
            g.drawString(String.format("%.0f", Math.pow(10, d)), px - 8, height - 25);
        }
        Color[] colours = {new Color(30, 110, 200), new Color(220, 90, 40), new Color(240, 170, 40)};
        String[] series = {"ours", "JNA interface", "JNA direct"};
        for (int r = 0; r < rows.size(); r++) {
            Row row = rows.get(r);
            int y = top + r * rowHeight;
            g.setColor(Color.BLACK);
            g.drawString(row.name, 10, y + rowHeight / 2);
            double[] values = {row.ours, row.jnaInterface, row.jnaDirect};
            for (int s = 0; s < 3; s++) {
                int by = y + 5 + s * 18;
                g.setColor(colours[s]);
                if (Double.isNaN(values[s])) {
                    g.drawString("n/a", left + 4, by + 13);
                    continue;
                }
                g.fillRect(left, by, x.applyAsInt(values[s]) - left, 15);
                g.setColor(Color.BLACK);
                g.drawString(figure(values[s]), x.applyAsInt(values[s]) + 4, by + 12);
            }
        }
        g.setColor(Color.BLACK);
        g.setStroke(new BasicStroke(1.5f, BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER, 10, new float[] {6, 4}, 0));
        g.drawLine(x.applyAsInt(floor), top - 10, x.applyAsInt(floor), height - 40);
        g.setStroke(new BasicStroke());
        for (int s = 0; s < 3; s++) {
            g.setColor(colours[s]);
            g.fillRect(width - 380 + s * 120, 35, 12, 12);
            g.setColor(Color.BLACK);
            g.drawString(series[s], width - 364 + s * 120, 46);
        }
        g.dispose();
        ImageIO.write(image, "png", file);
        System.out.println("chart: " + file.getPath());
    }
}
