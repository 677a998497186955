package com.morvane.calltable;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The call table in a real Java virtual machine: run() makes every call of
 * the table through this JVM's JNIEnv (library tz_calltable_jni), and the
 * text it returns must equal the expected text, the file named by the first
 * argument. With the environment variable TZ_CALLTABLE_RENEW=1 the text is
 * written to that file instead: this run is the reference of the others.
 * A second argument names the declaration of the API on the class path
 * when it is not java/declared itself (the JNI host's names, for example
 * short-idCluster): the table describes its fields by it.
 */
public final class CallTable {
    static {
        System.loadLibrary("tz_calltable_jni");
    }

    private CallTable() {}

    /** The table's text, the API's classes described as the declaration named; null for an unknown name. */
    static native String run(String declaration);

    public static void main(String[] args) throws IOException {
        Path expectedFile = Path.of(args[0]);
        String declaration = args.length > 1 ? args[1] : "declared";
        String actual = run(declaration);
        if (actual == null) {
            System.out.println("call table: no declaration " + declaration);
            System.exit(2);
        }
        if ("1".equals(System.getenv("TZ_CALLTABLE_RENEW"))) {
            Files.writeString(expectedFile, actual, StandardCharsets.UTF_8);
            System.out.println("call table: expected text written to " + expectedFile);
            return;
        }
        String expected = Files.readString(expectedFile, StandardCharsets.UTF_8);
        Map<String, List<String>> want = rows(expected);
        Map<String, List<String>> got = rows(actual);
        if (expected.equals(actual)) {
            System.out.println("call table: " + got.size() + " rows as expected");
            return;
        }
        int differing = 0;
        for (String row : union(want, got)) {
            List<String> w = want.getOrDefault(row, List.of("(row missing)"));
            List<String> g = got.getOrDefault(row, List.of("(row missing)"));
            if (w.equals(g)) continue;
            ++differing;
            System.out.println(row);
            for (int i = 0; i < Math.max(w.size(), g.size()); ++i) {
                String a = i < w.size() ? w.get(i) : "";
                String b = i < g.size() ? g.get(i) : "";
                if (a.equals(b)) continue;
                System.out.println("  - " + a);
                System.out.println("  + " + b);
            }
        }
        System.out.println("call table: " + differing + " rows differ from " + expectedFile
                           + " (TZ_CALLTABLE_RENEW=1 rewrites it when the change is meant)");
        System.exit(1);
    }

    /** The text's rows, by header line, each with its lines. */
    private static Map<String, List<String>> rows(String text) {
        Map<String, List<String>> rows = new LinkedHashMap<>();
        List<String> current = null;
        for (String line : text.split("\n", -1)) {
            if (line.startsWith("[")) {
                current = new ArrayList<>();
                rows.put(line, current);
            } else if (current != null) {
                current.add(line);
            } else if (!line.isEmpty()) {
                rows.computeIfAbsent("(before the first row)", k -> new ArrayList<>()).add(line);
            }
        }
        return rows;
    }

    private static List<String> union(Map<String, List<String>> a, Map<String, List<String>> b) {
        List<String> names = new ArrayList<>(a.keySet());
        for (String name : b.keySet())
            if (!a.containsKey(name)) names.add(name);
        return names;
    }
}
