package com.morvane.sim;

import java.io.File;
import java.lang.reflect.AnnotatedElement;
import java.util.Optional;
import org.junit.jupiter.api.extension.AfterEachCallback;
import org.junit.jupiter.api.extension.BeforeEachCallback;
import org.junit.jupiter.api.extension.ExtensionContext;

/**
 * Loads the key file of {@link SimulatedKeys} into the simulated runtime
 * before each test and resets the machine after it, so that every test
 * starts from its key file whatever the test before it pulled, stopped or
 * made fail.
 */
public final class SimulatedKeysExtension implements BeforeEachCallback, AfterEachCallback {
    /** The system property naming the folder of relative key-file paths. */
    public static final String KEYS_PROPERTY = "com.morvane.sim.keys";

    /** An extension as {@link SimulatedKeys} registers it. */
    public SimulatedKeysExtension() {
    }

    @Override
    public void beforeEach(ExtensionContext context) {
        SimulatedKeys keys = find(context);
        if (keys == null) {
            throw new IllegalStateException("no @SimulatedKeys on " + context.getDisplayName()
                    + " or its classes: it names the key file to load");
        }
        SimulatedRuntime.load(resolve(keys.value()));
    }

    @Override
    public void afterEach(ExtensionContext context) {
        SimulatedRuntime.reset();
    }

    /**
     * The path a {@link SimulatedKeys} value names.
     *
     * @param path the value
     * @return the path to load
     */
    static String resolve(String path) {
        File file = new File(path);
        String folder = System.getProperty(KEYS_PROPERTY);
        if (file.isAbsolute() || folder == null || folder.isEmpty()) {
            return file.getPath();
        }
        return new File(folder, path).getPath();
    }

    // The annotation of the test method, else of its class or an enclosing one.
    private static SimulatedKeys find(ExtensionContext context) {
        for (Optional<ExtensionContext> c = Optional.of(context); c.isPresent(); c = c.get().getParent()) {
            Optional<? extends AnnotatedElement> element = c.get().getElement();
            if (element.isPresent()) {
                SimulatedKeys keys = element.get().getAnnotation(SimulatedKeys.class);
                if (keys != null) {
                    return keys;
                }
            }
        }
        return null;
    }
}
