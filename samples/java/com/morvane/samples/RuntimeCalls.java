package com.morvane.samples;

import com.morvane.tz.KeyRuntime;
import com.morvane.tz.TzError;
import com.morvane.tz.TzException;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.function.Supplier;

/**
 * The runtime calls of one run of the key report or of a snapshot: a call
 * that fails is named on standard error with the runtime's last error and
 * its name, and kept; the run goes on with what it can still read. A
 * runtime that cannot be loaded, or a key file the simulated runtime
 * refused, ends the run ({@link Unusable}): nothing can be read then.
 */
final class RuntimeCalls {
    /** Ends the run: the reason is already on standard error. */
    static final class Unusable extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Unusable() {
            super(null, null, false, false);
        }
    }

    private final PrintStream err;
    private final List<String> errors = new ArrayList<>();

    RuntimeCalls(PrintStream err) {
        this.err = err;
    }

    /** The call's value, or null when it failed (named with what it was about). */
    <T> T attempt(String what, Supplier<T> call) {
        try {
            return call.get();
        } catch (TzException e) {
            failed(e, what);
            return null;
        }
    }

    /**
     * Names a failed call on standard error and keeps it; returns its
     * message. A key file the simulated runtime refused ends the run.
     */
    String failed(TzException e, String what) {
        if (e.error() == TzError.KEY_FILE) {
            throw new Unusable();
        }
        String message = e.call() + (what.isEmpty() ? "" : " (" + what + ")") + " failed: runtime error "
                + e.lastError() + " (" + e.errorName() + ")";
        errors.add(message);
        err.println("KeyInfo: " + message);
        return message;
    }

    /**
     * The runtime's description, the first call of a run: null when it
     * failed (named as any call); a runtime that cannot be loaded ends the
     * run.
     */
    String runtimeDescription() {
        try {
            return KeyRuntime.runtimeDescription();
        } catch (TzException e) {
            if (e.error() == TzError.RUNTIME_MISSING) {
                err.println("KeyInfo: the key runtime TzWin64.dll cannot be loaded: runtime error " + e.lastError()
                        + " (" + e.errorName() + ")");
                throw new Unusable();
            }
            failed(e, "runtime description");
            return null;
        }
    }

    /** The messages of the failed calls, in the order they failed. */
    List<String> errors() {
        return Collections.unmodifiableList(errors);
    }
}
