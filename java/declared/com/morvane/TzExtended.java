package com.morvane;

/** The extended runtime's natives in the plain declaration of the Java API (see TzJavaApi). */
public class TzExtended {
    static {
        System.loadLibrary("tezraljni64");
    }

    public static native int TzxGetLastError();
    public static native int TzxSetLastError(long code);
}
