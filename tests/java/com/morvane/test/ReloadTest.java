package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.ref.WeakReference;
import java.net.URISyntaxException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;
import java.nio.file.Paths;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * The library lets go of the class loader that loaded it, as at every
 * redeploy of an application: the Java API is loaded in a fresh class loader,
 * every family is called, the loader is dropped and collected, and the API is
 * loaded again. Runs in a JVM of its own in which nothing else loads the API.
 * This class names no class of the API, so that it never loads one itself.
 */
@Tag("reload")
class ReloadTest {
    static final int ROUNDS = 5;
    // Collections asked for before a loader counts as pinned.
    static final int COLLECTIONS = 200;

    /** The jar that holds the named class, found as a resource (the class is not loaded). */
    static URL jarOf(String className) throws URISyntaxException {
        URL resource = ReloadTest.class.getClassLoader().getResource(className.replace('.', '/') + ".class");
        String spec = resource.toString();
        assertTrue(spec.startsWith("jar:"), spec);
        try {
            return new URL(spec.substring(4, spec.indexOf("!/")));
        } catch (java.net.MalformedURLException e) {
            throw new IllegalStateException(e);
        }
    }

    /** Loads the API and the round in a fresh loader and runs the round; the loader is given back only weakly. */
    static WeakReference<ClassLoader> runRound(URL[] jars) throws Exception {
        URLClassLoader loader = new URLClassLoader(jars, ClassLoader.getPlatformClassLoader());
        try {
            Class<?> round = Class.forName("com.morvane.test.ReloadRound", true, loader);
            ((Runnable) round.getDeclaredConstructor().newInstance()).run();
        } finally {
            loader.close();
        }
        return new WeakReference<>(loader);
    }

    static boolean collected(WeakReference<ClassLoader> loader) throws InterruptedException {
        for (int i = 0; i < COLLECTIONS && loader.get() != null; i++) {
            System.gc();
            Thread.sleep(10);
        }
        return loader.get() == null;
    }

    @Test
    void fiveRoundsInFreshLoadersEachCollectedAndLoadedAgain() throws Exception {
        URL[] jars = {jarOf("com.morvane.TzJavaApi"), jarOf("com.morvane.test.ReloadRound")};
        for (int round = 1; round <= ROUNDS; round++) {
            WeakReference<ClassLoader> loader = null;
            // The library of a collected loader is unloaded by a cleaner
            // thread; until it has run, the next load is refused.
            Throwable refused = null;
            for (int attempt = 0; attempt < COLLECTIONS && loader == null; attempt++) {
                try {
                    loader = runRound(jars);
                } catch (UnsatisfiedLinkError | ExceptionInInitializerError e) {
                    refused = e;
                    System.gc();
                    Thread.sleep(10);
                }
            }
            assertTrue(loader != null, "round " + round + ": the API could not be loaded again: " + refused);
            assertTrue(collected(loader), "round " + round + ": the class loader of the API was never collected");
            assertNull(loader.get());
        }
    }
}
