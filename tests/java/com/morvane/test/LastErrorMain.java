package com.morvane.test;

import com.morvane.TzJavaApi;

/**
 * A plain program: loads the library through the Java API and prints the
 * runtime's last error. Run with no runtime reachable it prints 128.
 */
public final class LastErrorMain {
    private LastErrorMain() {}

    /**
     * Prints the result of {@link TzJavaApi#TzbGetLastError()}.
     *
     * @param args not used
     */
    public static void main(String[] args) {
        System.out.println("TzbGetLastError: " + TzJavaApi.TzbGetLastError());
    }
}
