package com.morvane.reliability;

/**
 * Makes the virtual machine's JNI checks speak: a native method of the small
 * library tzjniwarn that breaks a JNI rule on purpose. The Java tests fail on
 * the lines these checks print; this program shows that the lines look the
 * way the tests expect.
 */
public final class JniWarningMain {
    private JniWarningMain() {}

    /** Calls a JNI function while an exception is pending without asking for it first. */
    static native void callWithPendingException();

    /** Creates more local references than the native frame was given. */
    static native void exceedLocalReferences();

    /** Calls a JNI function between GetPrimitiveArrayCritical and its release. */
    static native void callInCriticalRegion(int[] array);

    public static void main(String[] args) {
        System.loadLibrary("tzjniwarn");
        if (args.length == 1 && args[0].equals("pending-exception")) {
            try {
                callWithPendingException();
            } catch (IllegalStateException expected) {
                System.out.println("exception came back as expected");
            }
        } else if (args.length == 1 && args[0].equals("local-references")) {
            exceedLocalReferences();
        } else if (args.length == 1 && args[0].equals("critical-region")) {
            callInCriticalRegion(new int[16]);
        } else {
            throw new IllegalArgumentException("pending-exception, local-references or critical-region");
        }
    }
}
