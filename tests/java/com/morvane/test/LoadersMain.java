package com.morvane.test;

import java.lang.ref.WeakReference;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The API jar in several class loaders of one JVM, as several applications
 * of one server load it: each loader loads the API from the jar, runs every
 * family of calls ({@link ReloadRound}) and reads the library's version and
 * the last error through its own classes. Prints one line per loader,
 * "loader N: " and the version text and last error, or what went wrong.
 *
 * <p>usage: LoadersMain &lt;API jar&gt; &lt;count&gt; together|in-turn
 *
 * <p>together: all loaders are made and used before any is dropped. in-turn:
 * each loader is dropped and collected before the next one loads the API, and
 * the next one must load it at its first try. The program names no class of
 * the API, so that its own loader never loads one.
 */
public final class LoadersMain {
    // Collections asked for before a loader counts as pinned.
    static final int COLLECTIONS = 200;

    private LoadersMain() {}

    /**
     * Runs the loaders.
     *
     * @param args the API jar, the count of loaders and the mode
     * @throws Exception when a loader could not be made
     */
    public static void main(String[] args) throws Exception {
        URL[] jars = {Path.of(args[0]).toUri().toURL(),
                LoadersMain.class.getProtectionDomain().getCodeSource().getLocation()};
        int count = Integer.parseInt(args[1]);
        boolean together = args[2].equals("together");
        List<URLClassLoader> alive = new ArrayList<>();
        for (int i = 1; i <= count; i++) {
            URLClassLoader loader = new URLClassLoader(jars, ClassLoader.getPlatformClassLoader());
            System.out.println("loader " + i + ": " + use(loader));
            if (together) {
                alive.add(loader);
                continue;
            }
            loader.close();
            WeakReference<ClassLoader> weak = new WeakReference<>(loader);
            loader = null;
            // The next loader comes as soon as this one is collected, before
            // the JVM has had time to unload its library.
            for (int n = 0; n < COLLECTIONS; n++) {
                System.gc();
                if (weak.get() == null) {
                    break;
                }
                Thread.sleep(10);
            }
            if (weak.get() != null) {
                System.out.println("loader " + i + " was never collected");
            }
        }
        for (URLClassLoader loader : alive) {
            loader.close();
        }
    }

    /** The version text and the last error through the loader's own API classes, or the failure. */
    static String use(ClassLoader loader) {
        try {
            Class<?> round = Class.forName("com.morvane.test.ReloadRound", true, loader);
            ((Runnable) round.getDeclaredConstructor().newInstance()).run();
            Class<?> api = Class.forName("com.morvane.TzJavaApi", true, loader);
            StringBuffer version = new StringBuffer();
            api.getMethod("TezralJniGetVersionString", StringBuffer.class).invoke(null, version);
            return version + ", last error " + api.getMethod("TzbGetLastError").invoke(null);
        } catch (ReflectiveOperationException | LinkageError e) {
            Throwable cause = e instanceof java.lang.reflect.InvocationTargetException ? e.getCause() : e;
            return "failed: " + cause;
        }
    }
}
