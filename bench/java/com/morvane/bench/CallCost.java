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
import java.lang.management.ManagementFactory;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Function;
import java.util.function.IntConsumer;
import javax.imageio.ImageIO;

/**
 * Cost per call of the library's native methods against the JNI floor (an
 * empty native method), with the API jar and with the declared API (every
 * method native, as a program's own declaration has it; {@link ApiLoops}),
 * against the same runtime entries called through JNA
 * (the lean idiom of {@link LeanJna}, and the Structure mapping through an
 * interface and a direct mapping), and against the runtime's own work (its
 * entries called from C++ with the same arguments) or, for the memory
 * transfers, one memcpy of the same size. The simulated runtime answers
 * every entry with a full result (ten serials, a full entry table, nine
 * clusters, the memory asked for). Prints a table and writes a PNG chart
 * (first argument: its path).
 *
 * <p>Every figure is taken in this one run: each case is warmed up and
 * calibrated to rounds of about {@link #ROUND_NANOS}, then the rounds of all
 * cases are interleaved, {@link #ROUNDS} times over; a figure is the median
 * round, with the lowest and highest round beside it.
 */
public final class CallCost {
    private CallCost() {}

    static final int ROUND_NANOS = 10_000_000;
    static final int WARM_ROUNDS = 3;
    static final int ROUNDS = 11;

    static volatile long sink;

    interface Loop {
        void run(int calls);
    }

    /** One measured case: its loop, its calls per round and its rounds in nanoseconds per call. */
    static final class Case {
        final Loop loop;
        int calls = 1;
        final double[] rounds = new double[ROUNDS];
        boolean available = true;

        Case(Loop loop) {
            this.loop = loop;
        }

        void calibrate() {
            try {
                loop.run(1);
            } catch (UnsatisfiedLinkError e) {
                available = false;
                return;
            }
            calls = 1;
            while (time(calls) < ROUND_NANOS / 4 && calls < (1 << 28)) calls *= 2;
            calls = Math.max(1, calls * 4);
            for (int i = 0; i < WARM_ROUNDS; i++) time(calls);
        }

        long time(int n) {
            long start = System.nanoTime();
            loop.run(n);
            return System.nanoTime() - start;
        }

        double median() {
            if (!available) return Double.NaN;
            double[] sorted = rounds.clone();
            Arrays.sort(sorted);
            return sorted[ROUNDS / 2];
        }

        double low() {
            return available ? Arrays.stream(rounds).min().getAsDouble() : Double.NaN;
        }

        double high() {
            return available ? Arrays.stream(rounds).max().getAsDouble() : Double.NaN;
        }
    }

    /** A C++ loop of the benchmark library, timed by itself. */
    static Loop timedInCpp(java.util.function.IntToLongFunction nanos) {
        return n -> {
            long elapsed = nanos.applyAsLong(n);
            if (elapsed < 0) throw new IllegalStateException("entry not found in " + JnaRuntime.path());
            sink = elapsed;
        };
    }

    // ------------------------------------------------------------------
    // The runtime's answers

    static final int GET_VERSION2 = 33, LIST_PORT2 = 38, QUERY_ENTRY2 = 47, WRITE_MEM = 59, READ_MEM = 60,
                     QUERY_NET_CLUSTER = 305;
    static final int MIB = 1 << 20;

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

        byte[] memory = new byte[MIB];
        for (int i = 0; i < memory.length; i++) memory[i] = (byte) i;
        rt.setResult(READ_MEM, 0, 1);
        rt.setOutput(READ_MEM, 0, 1, memory);
        rt.setResult(WRITE_MEM, 0, 1);
    }

    // ------------------------------------------------------------------
    // The rows

    static final String[] COLUMNS = {"ours, API jar", "ours, declared API", "JNA lean", "JNA Structure iface",
                                     "JNA Structure direct", "runtime alone / memcpy"};
    static final int OURS = 0, DECLARED = 1, LEAN = 2;

    static final class Row {
        final String name;
        final Case[] cases;

        Row(String name, Loop... loops) {
            this.name = name;
            cases = new Case[loops.length];
            for (int i = 0; i < loops.length; i++) cases[i] = loops[i] == null ? null : new Case(loops[i]);
        }

        double median(int column) {
            return cases[column] == null ? Double.NaN : cases[column].median();
        }
    }

    static Loop loop(IntConsumer consumer) {
        return consumer::accept;
    }

    /**
     * A class loader for the declared API: its jar and the benchmark's, none
     * of the application's classes, and a copy of the library of its own
     * (the virtual machine binds one library file to one class loader).
     */
    static final class DeclaredLoader extends URLClassLoader {
        private final Path library;

        DeclaredLoader(URL[] jars, Path library) {
            super(jars, ClassLoader.getPlatformClassLoader());
            this.library = library;
        }

        @Override
        protected String findLibrary(String name) {
            return "tezraljni64".equals(name) ? library.toString() : null;
        }
    }

    /** The loops of {@link ApiLoops} over the declared API (its jar in the property tz.declared.jar). */
    @SuppressWarnings("unchecked")
    static Function<String, IntConsumer> declaredLoops() throws Exception {
        String jar = System.getProperty("tz.declared.jar");
        if (jar == null) return null;
        String name = System.mapLibraryName("tezraljni64");
        Path original = null;
        for (String folder : System.getProperty("java.library.path").split(java.io.File.pathSeparator)) {
            if (Files.exists(Paths.get(folder, name))) original = Paths.get(folder, name);
        }
        if (original == null) throw new IllegalStateException(name + " not on java.library.path");
        Path folder = Files.createTempDirectory("tz-declared-");
        Path copy = Files.copy(original, folder.resolve(name));
        copy.toFile().deleteOnExit();
        folder.toFile().deleteOnExit();
        URL benchJar = ApiLoops.class.getProtectionDomain().getCodeSource().getLocation();
        ClassLoader loader = new DeclaredLoader(new URL[] {Paths.get(jar).toUri().toURL(), benchJar}, copy);
        Class<?> loops = Class.forName(ApiLoops.class.getName(), true, loader);
        return (Function<String, IntConsumer>) loops.getDeclaredConstructor().newInstance();
    }

    static List<Row> rows(JnaRuntime.Tz jna, Function<String, IntConsumer> declared) {
        List<Row> rows = new ArrayList<>();
        ApiLoops ours = new ApiLoops();
        Function<String, Loop> declaredLoop = name -> declared == null ? null : loop(declared.apply(name));
        rows.add(new Row(ApiLoops.VERSION,
            loop(ours.apply(ApiLoops.VERSION)),
            declaredLoop.apply(ApiLoops.VERSION),
            null,
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += jna.ordinal_33(0);
                sink = s;
            },
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += JnaRuntime.Direct.ordinal_33(0);
                sink = s;
            },
            timedInCpp(n -> Floor.entryNanos(0, 0, n))));

        TzJavaApi.TZBBOXLIST leanList = ApiLoops.boxList();
        LeanJna leanPorts = new LeanJna(88);
        JnaRuntime.BoxList jnaList = new JnaRuntime.BoxList();
        rows.add(new Row(ApiLoops.LIST_PORT,
            loop(ours.apply(ApiLoops.LIST_PORT)),
            declaredLoop.apply(ApiLoops.LIST_PORT),
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += leanPorts.listPort2("COM1", leanList) + leanList.atzbsr[9].ulSerial;
                sink = s;
            },
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += jna.ordinal_38(0, 0, "COM1", jnaList, 88) + jnaList.atzbsr[9].ulSerial;
                sink = s;
            },
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += JnaRuntime.Direct.ordinal_38(0, 0, "COM1", jnaList, 88) + jnaList.atzbsr[9].ulSerial;
                }
                sink = s;
            },
            timedInCpp(n -> Floor.entryNanos(1, 0, n))));

        TzJavaApi.TZBBOXDATA leanData = ApiLoops.boxData();
        LeanJna leanEntries = new LeanJna(208);
        JnaRuntime.BoxData jnaData = new JnaRuntime.BoxData();
        rows.add(new Row(ApiLoops.ENTRY_TABLE,
            loop(ours.apply(ApiLoops.ENTRY_TABLE)),
            declaredLoop.apply(ApiLoops.ENTRY_TABLE),
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += leanEntries.queryEntry2(leanData) + leanData.atzbbxe[9].ulData2;
                sink = s;
            },
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += jna.ordinal_47(1, 0x20, jnaData, 208) + jnaData.atzbbxe[9].ulData2;
                sink = s;
            },
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += JnaRuntime.Direct.ordinal_47(1, 0x20, jnaData, 208) + jnaData.atzbbxe[9].ulData2;
                }
                sink = s;
            },
            timedInCpp(n -> Floor.entryNanos(2, 0, n))));

        TzJavaApi.TZMCLUSTERLIST leanClusters = ApiLoops.clusterList();
        LeanJna leanMonitor = new LeanJna(236);
        JnaRuntime.ClusterList jnaClusters = new JnaRuntime.ClusterList();
        rows.add(new Row(ApiLoops.CLUSTERS,
            loop(ours.apply(ApiLoops.CLUSTERS)),
            declaredLoop.apply(ApiLoops.CLUSTERS),
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += leanMonitor.queryNetCluster(leanClusters) + leanClusters.atzmclu[8].idCluster;
                    ApiLoops.trimNames(leanClusters, i);
                }
                sink = s;
            },
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += jna.TzmQueryNetCluster(0, 0x80000, 0, jnaClusters, 236);
                    for (int c = 0; c < jnaClusters.cEntry; c++) s += jnaClusters.name(c).length();
                }
                sink = s;
            },
            n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += JnaRuntime.Direct.TzmQueryNetCluster(0, 0x80000, 0, jnaClusters, 236);
                    for (int c = 0; c < jnaClusters.cEntry; c++) s += jnaClusters.name(c).length();
                }
                sink = s;
            },
            timedInCpp(n -> Floor.entryNanos(3, 0, n))));

        for (int size : new int[] {16, 64 << 10, MIB}) {
            String bytes = size >= MIB ? size / MIB + " MiB" : size >= 1024 ? (size >> 10) + " KiB" : size + " bytes";
            byte[] ourBytes = new byte[size];
            byte[] theirs = new byte[size];
            LeanJna lean = new LeanJna(size);
            rows.add(new Row("TzbReadMem, " + bytes,
                n -> {
                    long s = 0;
                    for (int i = 0; i < n; i++) s += TzJavaApi.TzbReadMem(1, ourBytes, size) + ourBytes[size - 1];
                    sink = s;
                },
                null,
                n -> {
                    long s = 0;
                    for (int i = 0; i < n; i++) s += lean.readMem(theirs, size) + theirs[size - 1];
                    sink = s;
                },
                n -> {
                    long s = 0;
                    for (int i = 0; i < n; i++) s += jna.ordinal_60(1, theirs, size) + theirs[size - 1];
                    sink = s;
                },
                n -> {
                    long s = 0;
                    for (int i = 0; i < n; i++) s += JnaRuntime.Direct.ordinal_60(1, theirs, size) + theirs[size - 1];
                    sink = s;
                },
                timedInCpp(n -> Floor.memcpyNanos(size, n))));
            rows.add(new Row("TzbWriteMem, " + bytes,
                n -> {
                    long s = 0;
                    for (int i = 0; i < n; i++) s += TzJavaApi.TzbWriteMem(1, ourBytes, size);
                    sink = s;
                },
                null,
                n -> {
                    long s = 0;
                    for (int i = 0; i < n; i++) s += lean.writeMem(theirs, size);
                    sink = s;
                },
                n -> {
                    long s = 0;
                    for (int i = 0; i < n; i++) s += jna.ordinal_59(1, theirs, size);
                    sink = s;
                },
                n -> {
                    long s = 0;
                    for (int i = 0; i < n; i++) s += JnaRuntime.Direct.ordinal_59(1, theirs, size);
                    sink = s;
                },
                timedInCpp(n -> Floor.memcpyNanos(size, n))));
        }
        return rows;
    }

    static final String USAGE = String.join("\n",
            "usage: CallCost [CHART.png] [--help]",
            "",
            "Times every call of the Java API against the simulated runtime, beside JNA and the JNI floor,",
            "and prints the table.",
            "",
            "  CHART.png  also draw the figures into this file",
            "  --help     print this text",
            "");

    /** Ends with the usage and status 2: the command line is not understood. */
    private static void refuse(String why) {
        System.err.print("CallCost: " + why + "\n" + USAGE);
        System.exit(2);
    }

    public static void main(String[] args) throws Exception {
        for (String arg : args) {
            if (arg.equals("--help")) {
                System.out.print(USAGE);
                return;
            }
            if (arg.startsWith("-")) refuse("unknown option " + arg);
        }
        if (args.length > 1) refuse("one chart file only");
        programRuntime();
        if (!Floor.open(JnaRuntime.path())) throw new IllegalStateException("cannot open " + JnaRuntime.path());
        JnaRuntime.Tz jna = JnaRuntime.load();
        double loadBefore = ManagementFactory.getOperatingSystemMXBean().getSystemLoadAverage();

        Row floor = new Row("JNI floor (empty native method)", n -> {
            long s = 0;
            for (int i = 0; i < n; i++) s += Floor.empty(i);
            sink = s;
        });
        List<Row> rows = rows(jna, declaredLoops());
        List<Case> all = new ArrayList<>();
        all.add(floor.cases[0]);
        for (Row row : rows) {
            for (Case c : row.cases) {
                if (c != null) all.add(c);
            }
        }
        for (Case c : all) c.calibrate();
        for (int round = 0; round < ROUNDS; round++) {
            for (Case c : all) {
                if (c.available) c.rounds[round] = (double) c.time(c.calls) / c.calls;
            }
        }
        double loadAfter = ManagementFactory.getOperatingSystemMXBean().getSystemLoadAverage();

        print(floor.cases[0], rows, loadBefore, loadAfter);
        if (args.length > 0) chart(floor.median(0), rows, new File(args[0]));
    }

    // ------------------------------------------------------------------
    // Table and chart

    static String figure(double value) {
        if (Double.isNaN(value)) return "n/a";
        return value >= 10_000 ? String.format("%.0f", value) : String.format("%.0f", value);
    }

    static String spread(Case c) {
        if (c == null || !c.available) return "n/a";
        return String.format("%s (%s-%s)", figure(c.median()), figure(c.low()), figure(c.high()));
    }

    /** The median of the round-by-round ratios of two cases, with the lowest and highest. */
    static String ratio(Case a, Case b) {
        if (a == null || b == null || !a.available || !b.available) return "n/a";
        double[] ratios = new double[ROUNDS];
        for (int i = 0; i < ROUNDS; i++) ratios[i] = a.rounds[i] / b.rounds[i];
        Arrays.sort(ratios);
        return String.format("%.2f (%.2f-%.2f)", ratios[ROUNDS / 2], ratios[0], ratios[ROUNDS - 1]);
    }

    static void print(Case floor, List<Row> rows, double loadBefore, double loadAfter) {
        System.out.printf("%d interleaved rounds per figure; nanoseconds per call: median (lowest-highest round)%n",
                          ROUNDS);
        System.out.printf("machine: %d processors, load average %.1f before and %.1f after the run%n",
                          Runtime.getRuntime().availableProcessors(), loadBefore, loadAfter);
        System.out.printf("JNI floor (empty native method): %s%n%n", spread(floor));
        StringBuilder format = new StringBuilder("%-32s");
        for (int i = 0; i < COLUMNS.length; i++) format.append(" %24s");
        format.append(" %18s %18s%n");
        List<Object> header = new ArrayList<>();
        header.add("call");
        header.addAll(Arrays.asList(COLUMNS));
        header.add("API jar / lean");
        header.add("declared / lean");
        System.out.printf(format.toString(), header.toArray());
        for (Row row : rows) {
            List<Object> cells = new ArrayList<>();
            cells.add(row.name);
            for (Case c : row.cases) cells.add(spread(c));
            cells.add(ratio(row.cases[OURS], row.cases[LEAN]));
            cells.add(ratio(row.cases[DECLARED], row.cases[LEAN]));
            System.out.printf(format.toString(), cells.toArray());
        }
        System.out.println();
        System.out.println("a ratio is the median of the rounds' ratios (each round of the two cases ran side by side),");
        System.out.println("with the lowest and highest round's ratio.");
        System.out.println("runtime alone: the runtime's entry called from C++ with the row's arguments, in this run;");
        System.out.println("for the memory rows the last column is one memcpy of the same size instead.");
    }

    static void chart(double floor, List<Row> rows, File file) throws IOException {
        final int width = 1000, rowHeight = 102, top = 60, left = 250, right = 40;
        final int height = top + rows.size() * rowHeight + 50;
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = image.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, width, height);

        double max = floor;
        for (Row row : rows) {
            for (double v : new double[] {row.median(0), row.median(1), row.median(2), row.median(3), row.median(4)}) {
                if (!Double.isNaN(v)) max = Math.max(max, v);
            }
        }
        // Logarithmic axis from 1 ns to the next power of ten above the largest figure.
        double decades = Math.ceil(Math.log10(max));
        int plot = width - left - right;
        java.util.function.DoubleToIntFunction x = v -> left + (int) (plot * Math.log10(Math.max(v, 1)) / decades);

        g.setColor(Color.BLACK);
        g.setFont(new Font(Font.SANS_SERIF, Font.BOLD, 16));
        g.drawString("Nanoseconds per call, median of " + ROUNDS + " interleaved rounds (log scale); dashed: empty JNI method", 10, 25);
        g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, 12));
        for (int d = 0; d <= decades; d++) {
            int px = left + (int) (plot * d / decades);
            g.setColor(new Color(225, 225, 225));
            g.drawLine(px, top - 10, px, height - 40);
            g.setColor(Color.DARK_GRAY);
            g.drawString(String.format("%.0f", Math.pow(10, d)), px - 8, height - 25);
        }
        Color[] colours = {new Color(30, 110, 200), new Color(120, 170, 230), new Color(40, 160, 90),
                           new Color(220, 90, 40), new Color(240, 170, 40)};
        String[] series = {"API jar", "declared API", "JNA lean", "JNA Struct iface", "JNA Struct direct"};
        for (int r = 0; r < rows.size(); r++) {
            Row row = rows.get(r);
            int y = top + r * rowHeight;
            g.setColor(Color.BLACK);
            g.drawString(row.name, 10, y + rowHeight / 2);
            double[] values = {row.median(0), row.median(1), row.median(2), row.median(3), row.median(4)};
            for (int s = 0; s < values.length; s++) {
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
        for (int s = 0; s < series.length; s++) {
            g.setColor(colours[s]);
            g.fillRect(width - 640 + s * 125, 35, 12, 12);
            g.setColor(Color.BLACK);
            g.drawString(series[s], width - 624 + s * 125, 46);
        }
        g.dispose();
        ImageIO.write(image, "png", file);
        System.out.println("chart: " + file.getPath());
    }
}
